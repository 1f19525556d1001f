// A process that commits its preferences once a frame, killed at random moments: the store holds every
// frame it committed (at least the last one it reported), and the keys of one frame never come apart.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#include "engine/storage/SqlitePrefs.h"
#include "support/TempDir.h"

namespace {

// Counts frames in two keys, commits each frame, then reports the frame on `out`. Never returns.
[[noreturn]] void CountFrames(const std::filesystem::path& file, int out) {
    auto prefs = engine::SqlitePrefs::Open(file);
    for (int frame = 1;; ++frame) {
        prefs->Set("frame", static_cast<float>(frame));
        prefs->Set("frameText", std::to_string(frame));
        if (!prefs->Commit()) _exit(3);
        if (write(out, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) _exit(4);
    }
}

}  // namespace

TEST(KillAfterCommit, EveryReportedFrameSurvivesAKill) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> wait(5, 150);
    int reportedAtAll = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testing_support::TempDir data;
        const auto file = data / "prefs.sqlite";
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(channel[0]);
            CountFrames(file, channel[1]);
        }
        close(channel[1]);
        // Read while the child runs, so its reports never wait on a full pipe.
        int reported = 0;
        std::thread reader([&] {
            int frame = 0;
            while (read(channel[0], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) reported = frame;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        reader.join();
        close(channel[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        if (reported == 0) continue;  // killed before its first commit
        ++reportedAtAll;
        ASSERT_EQ(engine::SqlitePrefs::IntegrityCheck(file), "ok");
        auto prefs = engine::SqlitePrefs::Open(file);
        const auto frame = prefs->Get("frame");
        const auto text = prefs->Get("frameText");
        ASSERT_TRUE(frame && text);
        const int stored = static_cast<int>(std::get<float>(*frame));
        EXPECT_GE(stored, reported);
        EXPECT_LE(stored, reported + 1);  // at most the frame being reported when the kill came
        EXPECT_EQ(std::get<std::string>(*text), std::to_string(stored));
    }
    EXPECT_GT(reportedAtAll, 0);
}
