// The executable's contract: flags, a bounded headless run, and a clean stop on SIGINT/SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kBinary = LINENDASH_BINARY_DIR "/app/linendash";

int RunToEnd(const std::string& args) {
    int status = std::system((kBinary + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the run printed on stdout (the log goes to stderr and is dropped).
std::string Output(const std::string& args) {
    std::string out;
    if (FILE* p = ::popen((kBinary + " " + args + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("linendash-") + name + "-" +
                                                          std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(CommandLineTest, FlagsAndBoundedHeadlessRuns) {
    auto data = TempDir("flags");
    EXPECT_EQ(RunToEnd("--version"), 0);
    EXPECT_EQ(RunToEnd("--help"), 0);
    EXPECT_NE(RunToEnd("--no-such-flag"), 0);
    EXPECT_NE(RunToEnd("--frames -3"), 0);
    EXPECT_NE(RunToEnd("--width 0 --headless --frames 1"), 0);
    EXPECT_EQ(RunToEnd("--headless --frames 2 --width 1280 --height 720 --data-dir " + data.string()), 0);
    EXPECT_EQ(RunToEnd("--headless --frames 30 --data-dir " + data.string()), 0);
    EXPECT_EQ(RunToEnd("--headless --seconds 2 --seed 7 --data-dir " + data.string()), 0);
    std::filesystem::remove_all(data);
}

TEST(CommandLineTest, StatsPrintOneLineOfFramesSecondsRateAndCpu) {
    auto data = TempDir("stats");
    const std::string out = Output("--headless --frames 45 --stats --fps 30 --data-dir " + data.string());
    const auto at = out.find("stats: ");
    ASSERT_NE(at, std::string::npos) << out;
    long shown = 0;
    double seconds = 0.0, fps = 0.0, cpu = -1.0;
    char end = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "stats: frames=%ld seconds=%lf fps=%lf cpu=%lf%c", &shown, &seconds, &fps,
                          &cpu, &end),
              5)
        << out;
    EXPECT_EQ(end, '\n');
    EXPECT_EQ(shown, 45);
    EXPECT_GT(seconds, 0.0);
    EXPECT_GE(cpu, 0.0);
    // The rate is printed to a tenth and the seconds to a tenth of a millisecond.
    EXPECT_NEAR(fps * seconds, 45.0, 45.0 * 0.01 + 0.05 * seconds + 0.0001 * fps) << "the rate is frames over wall seconds";
    EXPECT_EQ(Output("--headless --frames 5 --data-dir " + data.string()).find("stats:"), std::string::npos);
    EXPECT_NE(RunToEnd("--fps -1"), 0);
    EXPECT_NE(RunToEnd("--battery-mode maybe"), 0);
    std::filesystem::remove_all(data);
}

TEST(CommandLineTest, SignalsEndAnEndlessRunCleanly) {
    for (int sig : {SIGINT, SIGTERM}) {
        auto data = TempDir("signal");
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string dir = data.string();
            ::execl(kBinary.c_str(), kBinary.c_str(), "--headless", "--seconds", "100000000", "--data-dir",
                    dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, sig);
        int status = 0;
        auto start = std::chrono::steady_clock::now();
        pid_t done = 0;
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "signal " << sig << " did not end the run";
        }
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << sig;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
        std::filesystem::remove_all(data);
    }
}

}  // namespace
