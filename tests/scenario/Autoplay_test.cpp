// The bot plays the real executable: it clears stage 1 from a fresh save, its run replays to the same record,
// and a tampered or cut-off recording is refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

const fs::path Binary = fs::path(LINENDASH_BINARY_DIR) / "app" / "linendash";

struct GameRun {
    int status = -1;
    std::string output;
};

GameRun Game(std::vector<std::string> args, const fs::path& scratch) {
    const fs::path out = scratch / "output.txt";
    args.insert(args.begin(), Binary.string());
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, ReadFile(out)};
}

}  // namespace

TEST(Autoplay, ClearsStageOneAndItsRecordingReplaysToTheSameRecord) {
    TempDir dir;
    const std::string data = (dir / "data").string(), record = (dir / "run.txt").string();
    const GameRun play = Game({"--headless", "--autoplay", "--stages", "1", "--data-dir", data, "--record", record,
                               "--report", (dir / "report").string()},
                              dir.Path());
    ASSERT_EQ(play.status, 0) << play.output;
    EXPECT_NE(play.output.find("stage 1: cleared in "), std::string::npos) << play.output;
    EXPECT_NE(play.output.find(", money earned "), std::string::npos) << play.output;
    EXPECT_TRUE(fs::exists(dir / "report" / "report.md"));

    // Played back on a store of its own: the player's saves are not touched.
    const std::string before = ReadFile(dir / "data" / "prefs.sqlite");
    const GameRun replay = Game({"--headless", "--replay", record, "--data-dir", (dir / "other").string()}, dir.Path());
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find("the progress record matches the recording"), std::string::npos) << replay.output;
    EXPECT_EQ(ReadFile(dir / "data" / "prefs.sqlite"), before);

    // A recording whose end was changed no longer matches what the frames lead to. Every run here has a data
    // directory of its own, or it would meet whatever game the user runs meanwhile.
    std::string text = ReadFile(record);
    const auto at = text.find("\"stageIndex\":1");
    ASSERT_NE(at, std::string::npos) << "the end record shows the clear";
    std::string tampered = text;
    tampered.replace(tampered.rfind("\"stageIndex\":1"), 14, "\"stageIndex\":2");
    WriteFile(dir / "tampered.txt", tampered);
    const GameRun wrong =
        Game({"--headless", "--replay", (dir / "tampered.txt").string(), "--data-dir", (dir / "other").string()},
             dir.Path());
    EXPECT_EQ(wrong.status, 3) << wrong.output;
    EXPECT_NE(wrong.output.find("ended in another state than the recording"), std::string::npos) << wrong.output;

    // Cut off half-way, as a killed recording is left.
    WriteFile(dir / "cut.txt", text.substr(0, text.size() / 2));
    const GameRun cut = Game(
        {"--headless", "--replay", (dir / "cut.txt").string(), "--data-dir", (dir / "other").string()}, dir.Path());
    EXPECT_EQ(cut.status, 2) << cut.output;
    EXPECT_NE(cut.output.find("is cut off after"), std::string::npos) << cut.output;
}

TEST(Autoplay, SaysWhyWhenItIsStuckAndRefusesFlagsWithoutIt) {
    TempDir dir;
    // Nothing in the shop moves in the first three seconds that the bot could call progress.
    const GameRun stuck =
        Game({"--headless", "--autoplay", "--stall-minutes", "0.05", "--data-dir", (dir / "d").string()}, dir.Path());
    EXPECT_EQ(stuck.status, 3) << stuck.output;
    EXPECT_NE(stuck.output.find("autoplay gave up: stuck on stage 1: no progress for"), std::string::npos)
        << stuck.output;
    const GameRun alone = Game({"--headless", "--stages", "2", "--data-dir", (dir / "d").string()}, dir.Path());
    EXPECT_EQ(alone.status, 2) << alone.output;
    EXPECT_NE(alone.output.find("--stages and --report go with --autoplay"), std::string::npos) << alone.output;
}
