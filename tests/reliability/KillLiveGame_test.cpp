// The bot playing in a child process, killed at random moments and started again on the same save: after every
// kill the record loads and is one the child said it was saving at most one game second before it died, so a
// restart always goes on from there and never from a fresh game. The child tells each record it is about to
// save ("save <game s> <digest>", --print-saves). LINENDASH_LIVE_KILLS sets how many kills (100 here,
// scripts/kill-test runs 1,000); LINENDASH_KILL_WORKERS how many games are killed side by side.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/SaveDigests.h"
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

struct Save {
    double time = 0.0;
    std::uint64_t digest = 0;
};

// Runs the bot for `ms` milliseconds of real time, then kills it; the save lines it printed.
std::vector<Save> PlayAndKill(const fs::path& data, int ms, bool& killed) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const std::string dir = data.string();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(pipeFds[0]);
        execl(Binary.c_str(), Binary.c_str(), "--headless", "--autoplay", "--stall-minutes", "100000", "--print-saves",
              "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    // Read while it plays, so a full pipe never holds the child up.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    kill(pid, SIGKILL);
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::vector<Save> saves;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("save ", 0) != 0) continue;
        Save s;
        std::istringstream fields(line.substr(5));
        std::string hex;
        if (fields >> s.time >> hex) {
            s.digest = std::stoull(hex, nullptr, 16);
            saves.push_back(s);
        }
    }
    return saves;
}

}  // namespace

TEST(KillLiveGame, EveryRestartGoesOnFromARecordSavedAtMostAGameSecondBeforeTheKill) {
    const int kills = FromEnvironment("LINENDASH_LIVE_KILLS", 100);
    const int workers = std::min(FromEnvironment("LINENDASH_KILL_WORKERS", 2), kills);
    std::mutex lock;
    std::vector<std::string> failures;
    int checked = 0;

    auto work = [&](int worker, int count) {
        testing_support::TempDir data;
        std::mt19937 random(static_cast<unsigned>(4321 + worker));
        std::uniform_int_distribution<int> when(150, 1500);
        // What is on disk before each run (nothing at first). The child tells a record just before it saves it,
        // so a kill between the telling and the commit leaves the one before: that one was still the record less
        // than a game second before the kill as well.
        std::optional<std::uint64_t> before;
        for (int i = 0; i < count; ++i) {
            const int ms = when(random);
            bool killed = false;
            const std::vector<Save> saves = PlayAndKill(data.Path(), ms, killed);
            std::string problem;
            std::vector<std::optional<std::uint64_t>> allowed{before};
            if (!saves.empty()) {
                allowed.clear();
                const double since = saves.back().time - 1.0 - 1e-6;
                for (std::size_t k = 0; k < saves.size(); ++k) {
                    if (saves[k].time < since) continue;
                    if (allowed.empty()) allowed.push_back(k == 0 ? before : saves[k - 1].digest);
                    allowed.push_back(saves[k].digest);
                }
            }
            const fs::path file = data.Path() / "prefs.sqlite";
            std::optional<std::string> text;
            if (fs::exists(file)) {
                auto prefs = engine::SqlitePrefs::Open(file);
                if (auto value = prefs->Get(game::PermanentStore::PlayerPrefsKey))
                    if (const auto* s = std::get_if<std::string>(&*value)) text = *s;
            }
            std::optional<std::uint64_t> now;
            if (text) now = linendash::TextDigest(*text);
            if (!killed) problem = "the game ended before its kill";
            if (std::find(allowed.begin(), allowed.end(), now) == allowed.end())
                problem = !now ? "the record is gone after saves were told"
                               : "the record is none of those told in the last game second before the kill";
            before = now;
            if (text) {
                nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
                game::PermanentStore record;
                try {
                    record.FromJson(j);
                } catch (const std::exception& e) {
                    problem = std::string("the record does not load: ") + e.what();
                }
            }
            std::lock_guard<std::mutex> guard(lock);
            ++checked;
            if (!problem.empty())
                failures.push_back("worker " + std::to_string(worker) + ", kill " + std::to_string(i) + " after " +
                                   std::to_string(ms) + " ms (" + std::to_string(saves.size()) +
                                   " saves told): " + problem);
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back(work, w, kills / workers + (w < kills % workers ? 1 : 0));
    for (auto& t : threads) t.join();
    for (const auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(checked, kills);
    std::printf("%d kills of a playing bot, %zu problems\n", checked, failures.size());
}
