// The windowed loop end to end: frames run, the game hears the pause on exit, a screenshot is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/DemoScene.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/runtime/App.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace {

using namespace engine;

// Runs an App with the windowed loop installed and checks what it leaves behind: exit status,
// frame count, log text and the PNG on disk. The screenshot tests load the demo scene before Run,
// and in the first one PauseRecorder sits in that scene and passes each pause call to the test's
// vector. A LogCapture is in place before Run, because the log tells a machine that cannot run the
// case, which skips the test, from a real failure. The tests that change the display variables put
// them back before they check anything.
class PauseRecorder final : public Component {
public:
    // Points to the test's vector and must be set before the first pause can arrive.
    std::vector<bool>* calls = nullptr;
    void OnApplicationPause(bool paused) override { calls->push_back(paused); }
};

struct WindowedLoopTest : ::testing::Test {
    // The test's name in the path keeps the tests of one run out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("linendash-loop-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(WindowedLoopTest, ScreenshotRunsTheFramesSavesOnExitAndWritesThePng) {
    AppOptions o;
    o.frames = 5;
    o.windowWidth = 180;
    o.windowHeight = 320;
    o.dataDir = dir;
    o.screenshotPath = (dir / "shot.png").string();
    App app(o);
    InstallWindowedLoop(app);
    demo::RegisterDemoScene(app.GetEngine());
    ASSERT_TRUE(app.GetEngine().Scenes().LoadNow(demo::DemoSceneName()));
    std::vector<bool> pauses;
    // Created after LoadNow so that the recorder belongs to the scene that runs.
    app.GetEngine().GetScene().CreateGameObject("Recorder").AddComponent<PauseRecorder>().calls = &pauses;

    LogCapture log;
    const int status = app.Run();
    // Comes before the status check, so that a machine without any rendering skips instead of
    // failing.
    if (log.Contains("No screenshot can be taken")) GTEST_SKIP() << "no display and no off-screen rendering";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Time::frameCount(), 5);
    ASSERT_FALSE(pauses.empty());
    EXPECT_TRUE(pauses.back());  // the last thing the game hears is the pause, so it saves
    std::ifstream png(o.screenshotPath, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    // A PNG starts with a non-text byte followed by these three letters. If the file is missing,
    // the zeroed buffer fails the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The width and height written in a PNG's header.
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream png(path, std::ios::binary);
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height. Zeroed, so a missing file reads as 0 by 0.
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG numbers are stored high byte first: 0, 0, 5, 0 is 5 * 256 = 1280.
    auto be = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be(16), be(20)};
}

// Sizes larger than the off-screen driver's pretend display, or of another shape than the window, once shrank
// the picture to fit the display.
TEST_F(WindowedLoopTest, AScreenshotHasTheSizeAskedForWithOrWithoutADisplay) {
    // Copied into a string, because the setenv calls below may invalidate the pointer getenv
    // returned.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    for (const bool hideDisplay : {true, false}) {
        // Without a display to begin with, the second pass would only repeat the first.
        if (!hideDisplay && display.empty()) continue;
        for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (hideDisplay ? " without a display" : ""));
            if (hideDisplay) setenv("DISPLAY", "", 1);
            AppOptions o;
            o.frames = 2;
            o.windowWidth = w;
            o.windowHeight = h;
            o.sizeGiven = true;
            o.dataDir = dir;
            o.screenshotPath = (dir / "sized.png").string();
            // All rounds write to the same path, so a picture left by the previous size must not
            // stand in for one that was never written.
            std::filesystem::remove(o.screenshotPath);
            int status = 0;
            bool skipped = false;
            {
                // The inner scope destroys the App and the log capture before DISPLAY is restored;
                // status and skipped are declared outside to outlive it.
                App app(o);
                InstallWindowedLoop(app);
                demo::RegisterDemoScene(app.GetEngine());
                ASSERT_TRUE(app.GetEngine().Scenes().LoadNow(demo::DemoSceneName()));
                LogCapture log;
                status = app.Run();
                skipped = log.Contains("No screenshot can be taken");
            }
            // Restored before the skip and the checks, since GTEST_SKIP returns from the test at
            // once.
            if (display.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", display.c_str(), 1);
            if (skipped) GTEST_SKIP() << "no display and no off-screen rendering";
            EXPECT_EQ(status, 0);
            EXPECT_EQ(PngSize(o.screenshotPath), std::pair(w, h));
        }
    }
}

TEST_F(WindowedLoopTest, AScreenshotThatCannotBeWrittenIsAFailure) {
    AppOptions o;
    o.frames = 2;
    o.windowWidth = 90;
    o.windowHeight = 160;
    o.dataDir = dir;
    // The fixture creates only dir, so this path's parent folder does not exist and the write has
    // to fail.
    o.screenshotPath = (dir / "missing-folder" / "shot.png").string();
    App app(o);
    InstallWindowedLoop(app);
    demo::RegisterDemoScene(app.GetEngine());
    ASSERT_TRUE(app.GetEngine().Scenes().LoadNow(demo::DemoSceneName()));
    LogCapture log;
    const int status = app.Run();
    if (log.Contains("No screenshot can be taken")) GTEST_SKIP() << "no display and no off-screen rendering";
    EXPECT_NE(status, 0);
    EXPECT_TRUE(log.Contains("could not be written"));
}

TEST_F(WindowedLoopTest, WithoutADisplayTheGameRunsHeadless) {
    // Hide every display from SDL for this run; restore the environment afterwards.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    // Kept separately, because SDL can also find a display through Wayland when DISPLAY is empty.
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    setenv("DISPLAY", "", 1);
    unsetenv("WAYLAND_DISPLAY");
    AppOptions o;
    o.frames = 7;
    o.dataDir = dir;
    App app(o);
    InstallWindowedLoop(app);
    LogCapture log;
    const int status = app.Run();
    if (display.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    // This log text means a renderer started in spite of the hidden variables, so the headless
    // case cannot be tested here.
    if (log.Contains("Rendering with")) GTEST_SKIP() << "a display was found after all";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(log.Contains("running headless"));
    // All seven frames must be counted, so running headless may not end the loop early.
    EXPECT_EQ(Time::frameCount(), 7);
}

}  // namespace
