// The real game, writing its record, killed at random moments (during its first launch as well as in
// play): after every kill the database passes SQLite's full integrity check and the record loads.
// LINENDASH_KILLS sets how many kills (50 here, scripts/kill-test runs 1,000); LINENDASH_KILL_WORKERS how
// many games are killed side by side, each in its own data directory.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/SqlitePrefs.h"
#include "game/store/PermanentStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path Binary = fs::path(LINENDASH_BINARY_DIR) / "app" / "linendash";

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

// With `told`, the game tells each save on a pipe whose reading end is put there.
pid_t StartGame(const fs::path& data, int* told = nullptr) {
    const std::string dir = data.string();
    int ends[2] = {-1, -1};
    if (told && pipe(ends) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(told ? ends[1] : null, 1);
        dup2(null, 2);
        if (told) {
            close(ends[0]);
            close(ends[1]);
        }
        execl(Binary.c_str(), Binary.c_str(), "--headless", "--seconds", "100000", "--data-dir", dir.c_str(),
              told ? "--print-saves" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (told) {
        close(ends[1]);
        *told = ends[0];
    }
    return pid;
}

// Milliseconds from launch to the first save told on this machine now (a loaded machine starts the game slowly).
int StartUpMilliseconds(const fs::path& data) {
    int told = -1;
    const auto launched = std::chrono::steady_clock::now();
    const pid_t pid = StartGame(data, &told);
    if (pid < 0) return 1000;
    std::string output;
    char buffer[4096];
    const auto giveUp = launched + std::chrono::seconds(60);
    while (output.find("save ") == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
        pollfd readable{told, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) continue;
        const ssize_t n = read(told, buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    const auto took = std::chrono::steady_clock::now() - launched;
    kill(pid, SIGKILL);
    close(told);
    waitpid(pid, nullptr, 0);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
}

// What is wrong with the data directory after a kill; empty when nothing is.
std::string Check(const fs::path& data, bool& saved) {
    saved = false;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().find("damaged") != std::string::npos)
            return "something was kept aside as damaged: " + entry.path().filename().string();
    const fs::path file = data / "prefs.sqlite";
    if (!fs::exists(file)) return "";  // killed before the store was made
    const std::string integrity = engine::SqlitePrefs::IntegrityCheck(file);
    if (integrity != "ok") return "integrity check: " + integrity;
    auto prefs = engine::SqlitePrefs::Open(file);
    if (!prefs->IsPersistent()) return "the store does not open for writing";
    auto value = prefs->Get(game::PermanentStore::PlayerPrefsKey);
    if (!value) return "";  // killed before the first save
    saved = true;
    const auto* text = std::get_if<std::string>(&*value);
    if (!text) return "the record is not text";
    // The reader the game uses, without the process-wide facade (workers run side by side).
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "the record is not a JSON object: " + text->substr(0, 80);
    game::PermanentStore record;
    try {
        record.FromJson(j);
    } catch (const std::exception& e) {
        return std::string("the record does not read: ") + e.what();
    }
    if (record.schemeVersion != std::optional<std::string>("0.2")) return "the record has another schema";
    if (record.openConditions.size() != 9u) return "the record lost its areas";
    return "";
}

}  // namespace

TEST(KillAnyMoment, EveryKillLeavesADatabaseThatChecksAndARecordThatLoads) {
    const int kills = FromEnvironment("LINENDASH_KILLS", 50);
    const int workers = std::min(FromEnvironment("LINENDASH_KILL_WORKERS", 1), kills);
    std::mutex lock;
    std::vector<std::string> failures;
    int killedAfterASave = 0, killedAtAll = 0;

    auto work = [&](int worker, int count) {
        testing_support::TempDir data;
        std::mt19937 random(static_cast<unsigned>(1234 + worker));
        // Most kills land in the first second, where the first launch makes the store; the rest in play,
        // where the record is saved every game second (many times a real second, headless), counted from when
        // this machine gets the game to its first save.
        const int startUp = std::max(400, StartUpMilliseconds(data.Path()));
        std::uniform_int_distribution<int> early(0, 400), late(startUp, startUp + 2100);
        for (int i = 0; i < count; ++i) {
            const int ms = i % 2 == 0 ? early(random) : late(random);
            // Every fourth is a first launch: the store is made while the kill may land.
            if (i % 4 == 0)
                for (const auto& entry : fs::directory_iterator(data.Path())) fs::remove_all(entry.path());
            pid_t pid = StartGame(data.Path());
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            bool saved = false;
            std::string problem = Check(data.Path(), saved);
            if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                problem = "the game failed on its own (status " + std::to_string(status) + ")";
            std::lock_guard<std::mutex> guard(lock);
            killedAtAll += killed ? 1 : 0;
            killedAfterASave += killed && saved ? 1 : 0;
            if (!problem.empty())
                failures.push_back("worker " + std::to_string(worker) + ", kill " + std::to_string(i) + " after " +
                                   std::to_string(ms) + " ms: " + problem);
        }
        // And the game still starts and saves over whatever the last kill left. A signal that lands while the
        // game is still starting ends it with a failure status, by design, and on a loaded machine start-up
        // takes seconds; so the signal waits for the game to tell its first save, which it does only in play.
        int told = -1;
        pid_t pid = StartGame(data.Path(), &told);
        std::string output;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool signalled = false;
        for (;;) {
            if (!signalled &&
                (output.find("save ") != std::string::npos || std::chrono::steady_clock::now() > giveUp)) {
                kill(pid, SIGTERM);
                signalled = true;
            }
            // Read to the end, so the game never blocks on a full pipe nor dies writing to a closed one.
            pollfd readable{told, POLLIN, 0};
            if (poll(&readable, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(told, buffer, sizeof buffer);
            if (n <= 0) break;
            if (!signalled) output.append(buffer, static_cast<std::size_t>(n));
        }
        close(told);
        int status = 0;
        waitpid(pid, &status, 0);
        bool saved = false;
        std::string problem = Check(data.Path(), saved);
        std::lock_guard<std::mutex> guard(lock);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures.push_back(
                "worker " + std::to_string(worker) + ": the last run did not end cleanly (status " +
                std::to_string(status) +
                (signalled && output.find("save ") == std::string::npos ? ", no save told within a minute)" : ")"));
        if (!problem.empty()) failures.push_back("worker " + std::to_string(worker) + " at the end: " + problem);
    };

    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back(work, w, kills / workers + (w < kills % workers ? 1 : 0));
    for (auto& t : threads) t.join();

    for (const auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(killedAtAll, kills) << "some runs ended before their kill";
    EXPECT_GT(killedAfterASave, 0);
    std::printf("%d kills (%d before the first save, %d after), %zu problems\n", killedAtAll,
                killedAtAll - killedAfterASave, killedAfterASave, failures.size());
}
