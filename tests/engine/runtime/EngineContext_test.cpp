// The engine context: a new engine is a fresh engine state, the one before comes back when it goes, and
// engine state read with no engine fails loudly instead of reading nothing or freed memory.
#include "engine/core/EngineContext.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/RenderQueue.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

// Checks that engine state follows whichever engine is current. With none alive, the static calls
// must throw and log, while the Current() lookups return null. With two nested, the static calls
// answer for the inner one until its scope ends, then for the outer one again with its values
// intact. The tests share process-wide state, so the first asserts that nothing is current before
// it begins.
TEST(EngineContext, EngineStateFailsLoudlyWithoutAnEngine) {
    ASSERT_EQ(EngineContext::Current(), nullptr) << "an earlier test left its engine behind";
    const struct {
        const char* name;
        std::function<void()> use;
    } cases[] = {
        {"Time", [] { Time::deltaTime(); }},
        {"Time scale", [] { Time::SetTimeScale(0.5f); }},
        {"Input", [] { Input::GetPointerDown(); }},
        {"Screen", [] { Screen::SetSize(100, 100); }},
        {"render figures", [] { RenderStats::Last(); }},
        {"tweens", [] { Tweens::Delay(1.0f, [] {}); }},
    };
    for (const auto& c : cases) {
        // A capture per case, so the message logged by one call cannot satisfy the check for the
        // next.
        LogCapture log;
        EXPECT_THROW(c.use(), MissingContextError) << c.name;
        EXPECT_TRUE(log.Contains("No engine context")) << c.name;
    }
    // What asks whether there is one answers no.
    EXPECT_EQ(Scene::Current(), nullptr);
    EXPECT_EQ(Scheduler::Current(), nullptr);
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(EngineContext, ANewEngineIsFreshAndTheOneBeforeComesBack) {
    Engine outer;
    Time::SetTimeScale(0.5f);
    Screen::SetSize(300, 200);
    // At half speed three frames of 0.1 s add 0.15 s of game time; the fourth below brings it to
    // 0.2 s.
    outer.Run(3, 0.1f);
    RenderStats::Last().drawCalls = 7;
    outer.GetInput().FeedKey(Key::W, true);
    outer.Frame(0.1f);
    ASSERT_TRUE(Input::GetKey(Key::W));
    {
        Engine inner;
        EXPECT_EQ(Engine::Current(), &inner);
        EXPECT_EQ(Scene::Current(), &inner.GetScene());
        EXPECT_EQ(Scheduler::Current(), &inner.GetScheduler());
        EXPECT_EQ(Time::frameCount(), 0);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(Screen::width(), 720);
        EXPECT_EQ(RenderStats::Last().drawCalls, 0);
        EXPECT_FALSE(Input::GetKey(Key::W));
        // The inner engine runs at full speed, so 0.25 s stays 0.25 s; the outer one's scale would
        // have given 0.125 s.
        inner.Frame(0.25f);
        EXPECT_FLOAT_EQ(Time::time(), 0.25f);
    }
    EXPECT_EQ(Engine::Current(), &outer);
    EXPECT_EQ(Scene::Current(), &outer.GetScene());
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_NEAR(Time::timeAsDouble(), 0.2, 1e-6);
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(RenderStats::Last().drawCalls, 7);
    EXPECT_TRUE(Input::GetKey(Key::W));
}

}  // namespace
}  // namespace engine
