// The scene a run starts in: built before the first frame, on the run's thread without a window and beside
// the window's opening with one; a failed or throwing build ends the run as a failed load always did.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/runtime/App.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Start {
    std::thread::id builtOn;
    long framesWhenBuilt = -1;
};

AppOptions TwoFrames() {
    AppOptions o;
    o.headless = true;
    o.frames = 2;
    return o;
}

TEST(AppStartScene, WithoutAWindowItIsBuiltHereBeforeTheFirstFrameAndAFailureRunsNone) {
    for (const bool builds : {true, false}) {
        SCOPED_TRACE(builds ? "built" : "failed");
        App app(TwoFrames());
        const long before = Time::frameCount();
        Start start;
        app.startScene = [&] {
            start = {std::this_thread::get_id(), Time::frameCount() - before};
            app.GetEngine().GetScene().CreateGameObject("Shop");
            return builds;
        };
        EXPECT_EQ(app.Run(), builds ? 0 : 1);
        EXPECT_EQ(start.builtOn, std::this_thread::get_id());
        EXPECT_EQ(start.framesWhenBuilt, 0);
        EXPECT_EQ(Time::frameCount() - before, builds ? 2 : 0);
    }
}

TEST(AppStartScene, AWindowedLoopWaitsForItBuiltOnAnotherThreadAndGetsWhatItThrows) {
    AppOptions o = TwoFrames();
    o.headless = false;
    {
        App app(o);
        Start start;
        bool builtWhenWaited = false;
        app.startScene = [&] {
            start.builtOn = std::this_thread::get_id();
            return true;
        };
        app.windowedLoop = [&](App& a) {
            a.BeginStartScene();
            builtWhenWaited = a.FinishStartScene();
            return a.RunHeadless();
        };
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(builtWhenWaited);
        EXPECT_NE(start.builtOn, std::thread::id{});
        EXPECT_NE(start.builtOn, std::this_thread::get_id());
    }
    {
        App app(o);
        app.startScene = []() -> bool { throw std::runtime_error("the stage file is broken"); };
        app.windowedLoop = [](App& a) { return a.FinishStartScene() ? a.RunHeadless() : 1; };
        EXPECT_THROW(app.Run(), std::runtime_error);
    }
}

}  // namespace
}  // namespace engine
