// Delayed calls and invokes: game time, cancellation with their component, repeat cadence.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentArena.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class Host : public Component {};

class SchedulerTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.GetScene();
    GameObject& go = scene.CreateGameObject("Host");
    Host& host = go.AddComponent<Host>();
    int calls = 0;
    RoutineHandle Delay(float seconds) {
        return host.StartCoroutine(Routine{seconds, [this] { ++calls; }});
    }
};

TEST_F(SchedulerTest, DelayedCallRunsOnceAfterItsGameTime) {
    Delay(0.5f);
    engine.Run(29, 1.0f / 60.0f);  // 0.483 s
    EXPECT_EQ(calls, 0);
    engine.Run(2, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    engine.Run(60, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, DelayedCallFollowsTheTimeScale) {
    Delay(0.5f);
    Time::SetTimeScale(0.0f);
    engine.Run(120, 1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(2.0f);
    engine.Run(16, 1.0f / 60.0f);  // 0.533 s of game time
    EXPECT_EQ(calls, 1);
}

struct CancelCase {
    const char* name;
    std::function<void(Scene&, GameObject&, Host&)> act;
    int expectedCalls;
};

TEST_F(SchedulerTest, DelayedCallsEndWithTheirComponent) {
    const CancelCase cases[] = {
        {"destroyed", [](Scene& s, GameObject& g, Host&) { s.Destroy(g); }, 0},
        {"deactivated", [](Scene&, GameObject& g, Host&) { g.SetActive(false); }, 0},
        {"deactivated and reactivated", [](Scene&, GameObject& g, Host&) { g.SetActive(false), g.SetActive(true); }, 0},
        {"component destroyed", [](Scene& s, GameObject&, Host& h) { s.Destroy(h); }, 0},
        // Disabling only the component keeps its routines, as engines do.
        {"component disabled", [](Scene&, GameObject&, Host& h) { h.SetEnabled(false); }, 1},
    };
    for (const auto& c : cases) {
        Engine local;
        GameObject& g = local.GetScene().CreateGameObject("Host");
        Host& h = g.AddComponent<Host>();
        int n = 0;
        h.StartCoroutine(Routine{0.1f, [&n] { ++n; }});
        c.act(local.GetScene(), g, h);
        local.Run(30, 1.0f / 60.0f);
        EXPECT_EQ(n, c.expectedCalls) << c.name;
    }
}

TEST_F(SchedulerTest, StopCoroutineCancelsOnlyThatOne) {
    RoutineHandle first = Delay(0.1f);
    Delay(0.1f);
    host.StopCoroutine(first);
    engine.Run(30, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, InvokeRepeatingKeepsItsCadenceAndCancels) {
    host.RegisterMethod("SavePermanentStore", [this] { ++calls; });
    host.InvokeRepeating("SavePermanentStore", 1.0f, 1.0f);
    EXPECT_TRUE(host.IsInvoking("SavePermanentStore"));
    engine.Run(59, 1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    engine.Run(2, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    engine.Frame(3.0f);  // to 4.017 s: the calls due at 2, 3 and 4 s fire once, not three times
    EXPECT_EQ(calls, 2);
    engine.Run(58, 1.0f / 60.0f);  // nor one by one over the next frames: the next is due at 5 s, as before
    EXPECT_EQ(calls, 2);
    engine.Run(2, 1.0f / 60.0f);
    EXPECT_EQ(calls, 3);
    host.CancelInvoke("SavePermanentStore");
    engine.Run(120, 1.0f / 60.0f);
    EXPECT_EQ(calls, 3);
}

// Components' named methods are kept aside; a component made later in a destroyed one's memory starts with none.
TEST_F(SchedulerTest, NamedMethodsGoWithTheirComponentNotToTheNextInItsPlace) {
    struct Reused : Component {};
    GameObject& g = scene.CreateGameObject("Reused");
    Reused* first = &g.AddComponent<Reused>();
    first->RegisterMethod("Tick", [this] { ++calls; });
    scene.Destroy(*first);
    scene.FlushDestroyed();
    Reused& second = g.AddComponent<Reused>();
    if (internal::ComponentArena::Pooled) {  // the arena hands the same slot out again
        EXPECT_EQ(static_cast<void*>(&second), static_cast<void*>(first));
    }
    second.Invoke("Tick", 0.0f);
    engine.Run(5, 1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    second.RegisterMethod("Tick", [this] { calls += 10; });
    second.Invoke("Tick", 0.0f);
    engine.Run(5, 1.0f / 60.0f);
    EXPECT_EQ(calls, 10);
}

TEST_F(SchedulerTest, ARepeatingCallKeepsItsFunctionWhenItsOwnRunMovesTheList) {
    // Each run starts enough delayed calls to move every entry, the running one included.
    host.RegisterMethod("Spawn", [this] {
        ++calls;
        for (int i = 0; i < 64; ++i) host.StartCoroutine(Routine{0.5f, [] {}});
    });
    host.InvokeRepeating("Spawn", 0.0f, 0.1f);
    engine.Run(60, 1.0f / 60.0f);
    EXPECT_GE(calls, 9);
    EXPECT_TRUE(host.IsInvoking("Spawn"));
    // A call that cancels everything of its owner from inside still ends cleanly.
    host.RegisterMethod("Stop", [this] { host.CancelInvoke(); });
    host.InvokeRepeating("Stop", 0.0f, 0.1f);
    engine.Run(30, 1.0f / 60.0f);
    EXPECT_FALSE(host.IsInvoking("Spawn"));
    EXPECT_FALSE(host.IsInvoking("Stop"));
}

// The first frame whose end is at least `ms` milliseconds in, at `fps` frames a second.
int FramesToReach(int ms, int fps) {
    return (ms * fps + 999) / 1000;
}

// Frames and delays are floats (0.02f x 10 is a hair under 0.2f): no call may come a frame late for it.
TEST(SchedulerClockTest, DelayedCallsAndInvokesRunOnTheFrameTheirTimeIsReached) {
    for (int fps : {50, 60, 30, 100, 144}) {
        for (int ms : {200, 100, 250, 1000, 3000}) {
            Engine engine;
            Host& host = engine.GetScene().CreateGameObject("Host").AddComponent<Host>();
            const float seconds = static_cast<float>(ms) / 1000.0f;
            int frame = 0, delayedAt = -1, invokedAt = -1, unscaledAt = -1;
            host.StartCoroutine(Routine{seconds, [&] { delayedAt = frame; }});
            host.StartCoroutine(Routine{seconds, [&] { unscaledAt = frame; }, true});
            host.RegisterMethod("Once", [&] { invokedAt = frame; });
            host.Invoke("Once", seconds);
            const int expected = FramesToReach(ms, fps);
            for (frame = 1; frame <= expected + 2; ++frame) engine.Frame(1.0f / static_cast<float>(fps));
            const std::string where = std::to_string(ms) + " ms at " + std::to_string(fps) + " fps";
            EXPECT_EQ(delayedAt, expected) << where;
            EXPECT_EQ(invokedAt, expected) << where;
            EXPECT_EQ(unscaledAt, expected) << where;
        }
    }
}

TEST_F(SchedulerTest, ARepeatingInvokeStaysOnItsFramesOverALongRun) {
    host.RegisterMethod("Tick", [this] { ++calls; });
    host.InvokeRepeating("Tick", 0.1f, 0.1f);
    // 10,000 frames of 0.02 s: one call every fifth frame, never a frame late.
    int firstOff = -1;
    for (int frame = 1; frame <= 10000 && firstOff < 0; ++frame) {
        engine.Frame(0.02f);
        if (calls != frame / 5) firstOff = frame;
    }
    EXPECT_EQ(firstOff, -1) << calls << " calls";
}

TEST_F(SchedulerTest, InvokingAnUnknownMethodWarnsAndDoesNothing) {
    LogCapture log;
    host.Invoke("Nope", 0.0f);
    EXPECT_TRUE(log.Contains("Nope"));
    EXPECT_FALSE(host.IsInvoking("Nope"));
}

TEST_F(SchedulerTest, InvokeSurvivesDeactivationButNotDestruction) {
    host.RegisterMethod("Tick", [this] { ++calls; });
    host.Invoke("Tick", 0.1f);
    go.SetActive(false);
    engine.Run(30, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    host.Invoke("Tick", 0.1f);
    scene.Destroy(go);
    engine.Run(30, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, ASceneLoadEndsTheCallsOfTheSceneButNotOfObjectsKeptAcrossLoads) {
    engine.Scenes().Register("Next", [](Scene&) {});
    GameObject& kept = scene.CreateGameObject("Kept");
    kept.DontDestroyOnLoad();
    Host& keeper = kept.AddComponent<Host>();
    int keptCalls = 0;
    keeper.RegisterMethod("Retry", [&] { ++keptCalls; });
    keeper.Invoke("Retry", 1.0f);
    keeper.StartCoroutine(Routine{1.0f, [&] { ++keptCalls; }});
    host.RegisterMethod("Tick", [this] { ++calls; });
    host.Invoke("Tick", 1.0f);
    ASSERT_TRUE(engine.Scenes().LoadNow("Next"));
    engine.Run(90, 1.0f / 60.0f);
    EXPECT_EQ(keptCalls, 2);
    EXPECT_EQ(calls, 0);
}

}  // namespace
