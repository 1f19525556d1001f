// The executable's contract: flags, a bounded headless run, and a clean stop on SIGINT/SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/storage/SqlitePrefs.h"

namespace {

// Starts the built program as a separate process and judges it from outside: by its exit status,
// its printed text and the files it leaves behind. Bounded runs go through the shell and are
// waited for, while endless runs are forked and exec'd directly, so that a signal sent to the
// returned pid reaches the program and not a shell. The signal tests depend on an order: start,
// let the run get far enough, send the signal, reap the process, and only then look at its saved
// progress. Each test works in a directory named after itself and the test process, and removes it
// at the end.
const std::string kBinary = LINENDASH_BINARY_DIR "/app/linendash";

// std::system gives a wait status, not an exit code, so it is unpacked here; -1 stands for a run
// that did not exit normally and cannot be mistaken for success. The arguments are pasted in
// unquoted and the shell splits them at spaces, so a path passed here must not contain any.
int RunToEnd(const std::string& args) {
    int status = std::system((kBinary + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the run printed on stdout (the log goes to stderr and is dropped).
std::string Output(const std::string& args) {
    std::string out;
    // Reading goes on to end of file before the pipe is closed, so the whole output is collected.
    // A line longer than the buffer arrives in pieces and is joined again. The exit status is
    // dropped, and a popen that fails gives an empty string.
    if (FILE* p = ::popen((kBinary + " " + args + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

// The pid keeps test processes running side by side apart: "flags" in process 4711 becomes
// linendash-flags-4711. A second call with the same name gives the same path, emptied first, which
// the signal loops need so that one round does not see the save of the round before.
std::filesystem::path TempDir(const char* name) {
    auto dir =
        std::filesystem::temp_directory_path() / (std::string("linendash-") + name + "-" + std::to_string(::getpid()));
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
    // These four runs share one data directory, so each after the first starts on whatever the
    // previous one left there and must still exit with 0.
    EXPECT_EQ(RunToEnd("--headless --frames 2 --width 1280 --height 720 --data-dir " + data.string()), 0);
    EXPECT_EQ(RunToEnd("--headless --frames 2 --size 1280x720 --data-dir " + data.string()), 0);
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
    // The final %c takes the character straight after the cpu figure. Five conversions together
    // with a newline in it prove that the line has these four fields and nothing after them.
    ASSERT_EQ(std::sscanf(out.c_str() + at, "stats: frames=%ld seconds=%lf fps=%lf cpu=%lf%c", &shown, &seconds, &fps,
                          &cpu, &end),
              5)
        << out;
    EXPECT_EQ(end, '\n');
    EXPECT_EQ(shown, 45);
    // The rate check below multiplies by this time. For 45 frames shown as 30.0 fps over 1.5 s it
    // allows 0.45 + 0.075 + 0.003, about half a frame, for rounding and timing.
    EXPECT_GT(seconds, 0.0);
    EXPECT_GE(cpu, 0.0);
    // The rate is printed to a tenth and the seconds to a tenth of a millisecond.
    EXPECT_NEAR(fps * seconds, 45.0, 45.0 * 0.01 + 0.05 * seconds + 0.0001 * fps)
        << "the rate is frames over wall seconds";
    EXPECT_EQ(Output("--headless --frames 5 --data-dir " + data.string()).find("stats:"), std::string::npos);
    EXPECT_NE(RunToEnd("--fps -1"), 0);
    EXPECT_NE(RunToEnd("--battery-mode maybe"), 0);
    std::filesystem::remove_all(data);
}

// The requested length is over three years, so within a test only a signal ends the run. The
// caller must check for -1, which a failed fork returns, and must reap the child through
// WaitBriefly. If execl returns at all it has failed, and _exit then ends the copy without running
// the test process's own exit handlers.
pid_t StartEndlessRun(const std::filesystem::path& data) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::string dir = data.string();
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(kBinary.c_str(), kBinary.c_str(), "--headless", "--seconds", "100000000", "--data-dir", dir.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The wait status, or nothing when the process was still running after 20 s (it is killed then).
std::optional<int> WaitBriefly(pid_t pid) {
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, so the
    // loop can watch the deadline too. After a timeout the kill is followed by a blocking wait, so
    // no zombie stays behind.
    int status = 0;
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

bool HasSavedProgress(const std::filesystem::path& data) {
    // Polling starts before the game has made its database, so the file is looked for first and
    // nothing is opened until it exists. A database without the key still counts as no progress.
    if (!std::filesystem::exists(data / "prefs.sqlite")) return false;
    auto prefs = engine::SqlitePrefs::Open(data / "prefs.sqlite");
    return prefs->Get("PermanentStore").has_value();
}

TEST(CommandLineTest, SignalsEndAnEndlessRunCleanly) {
    for (int sig : {SIGINT, SIGTERM}) {
        auto data = TempDir("signal");
        pid_t pid = StartEndlessRun(data);
        // This must stop the test before the kill below: kill with pid -1 would signal every
        // process the user may signal.
        ASSERT_GE(pid, 0);
        // In play once the first periodic save is there.
        auto start = std::chrono::steady_clock::now();
        // The wait is bounded; after 20 s the signal is sent even without a save, and the checks
        // on the status decide.
        while (!HasSavedProgress(data) && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, sig);
        auto status = WaitBriefly(pid);
        ASSERT_TRUE(status) << "signal " << sig << " did not end the run";
        // A process ended by the signal's default action has no exit status at all, so this shows
        // that the program handled the signal and left by itself.
        EXPECT_TRUE(WIFEXITED(*status)) << "signal " << sig;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << "signal " << sig;
        std::filesystem::remove_all(data);
    }
}

// Before the first frame there is nothing to save: the run ends at once instead of finishing its start.
TEST(CommandLineTest, ASignalDuringStartUpEndsItAtOnce) {
    for (int sig : {SIGINT, SIGTERM}) {
        auto data = TempDir("early-signal");
        pid_t pid = StartEndlessRun(data);
        ASSERT_GE(pid, 0);
        // A fixed short pause replaces the wait for a save, so that the signal arrives while the
        // program is still starting.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, sig);
        auto status = WaitBriefly(pid);
        ASSERT_TRUE(status) << "signal " << sig << " did not end the run";
        // Either the default action (before the handler is in place) or the start-up's own exit; a run that
        // went on to play would have exited 0.
        const bool byDefault = WIFSIGNALED(*status) && WTERMSIG(*status) == sig;
        // The shell's convention for a signal: 130 for SIGINT (2) and 143 for SIGTERM (15).
        const bool byHandler = WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + sig;
        EXPECT_TRUE(byDefault || byHandler) << "signal " << sig << " status " << *status;
        EXPECT_FALSE(HasSavedProgress(data));
        std::filesystem::remove_all(data);
    }
}

TEST(CommandLineTest, NumbersAndFlagCombinationsAreCheckedWithReadableMessages) {
    auto data = TempDir("numbers");
    struct Case {
        const char* args;
        const char* says;
    };
    // "nan" and "inf" are refused as text, whereas 1e999 is written like a number but is beyond
    // the largest double, about 1.8e308, hence the different message. Each expected text is only a
    // part of the output, so it may be shorter than the full message.
    const Case cases[] = {
        {"--headless --seconds nan", "--seconds: \"nan\" is not a number"},
        {"--headless --seconds inf", "--seconds: \"inf\" is not a number"},
        {"--headless --seconds 1e999", "--seconds: \"1e999\" is not a finite number"},
        {"--headless --seconds soon", "--seconds: \"soon\" is not a number"},
        {"--headless --seconds -2", "--seconds: -2 is not above 0"},
        {"--headless --frames 1.5", "--frames: \"1.5\" is not a whole number"},
        {"--headless --frames 1e400", "--frames: \"1e400\" is not a finite number"},
        {"--headless --screenshot shot.png --frames 2", "--screenshot needs a rendered frame"},
        {"--headless --size 720", "--size: \"720\" is not a size; write it as WIDTHxHEIGHT"},
        {"--headless --size 720x", "--size: \"720x\" is not a size"},
        {"--headless --size x1280", "--size: \"x1280\" is not a size"},
        {"--headless --size 72ox1280", "--size: \"72ox1280\" is not a size"},
        {"--headless --size -720x1280", "is not a size"},
        {"--headless --size 99999999999x2", "is not a size"},
        {"--headless --size 32x1280", "--size: the width 32 is not from 64 to 8192 pixels"},
        {"--headless --size 720x9000", "--size: the height 9000 is not from 64 to 8192 pixels"},
        {"--headless --size 720x1280 --width 500", "excludes"},
        {"--headless --capture play.png --frames 2", "--capture needs rendered frames"},
        {"--capture play.png", "--capture needs --frames or --seconds"},
        {"--capture play.png --frames 2 --capture-every 0", "--capture-every"},
        {"--screenshot shot.png --screenshot-at later", "--screenshot-at takes one of area-open, busy, clear"},
        {"--headless --screenshot-at clear", "--screenshot-at says when to take a --screenshot"},
        {"--screenshot shot.png --screenshot-at clear --frames 5", "--screenshot-at ends the run itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = (data / "out.txt").string();
        // Both streams go to one file, which each case overwrites, so it does not matter on which
        // of them the message appears.
        int status =
            std::system((kBinary + " " + c.args + " --data-dir " + data.string() + " >" + out + " 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_LT(text.size(), 400u) << text;  // a sentence, not a 309-digit limit
    }
    EXPECT_FALSE(std::filesystem::exists(data / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(data / "play.png"));
    // All cases used this one directory, so a single look shows that none of them got as far as
    // creating a store.
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite"));
    std::filesystem::remove_all(data);
}

// A screenshot waiting for a moment that never comes is a failure, and no picture is left behind.
TEST(CommandLineTest, AMomentThatDoesNotComeWritesNoScreenshot) {
    auto data = TempDir("moment");
    const std::string out = (data / "out.txt").string(), shot = (data / "shot.png").string();
    // A screenshot run loads Mesa's drivers, which keep allocations past exit: a sanitizer build's leak check
    // would report them, not us, and change the status under test.
    std::string command = "LSAN_OPTIONS=detect_leaks=0 ";
    // The game gets the subdirectory "d" as its data directory, which keeps the captured output
    // and the screenshot path outside it.
    command += kBinary + " --screenshot " + shot + " --screenshot-at clear --seconds 0.5 --data-dir " +
               (data / "d").string() + " >" + out + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // The exact status matters, because a shell that cannot find the program also reports a
    // nonzero one, 127.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the moment \"clear\" did not come in 0.5 s of play"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(shot));
    std::filesystem::remove_all(data);
}

}  // namespace
