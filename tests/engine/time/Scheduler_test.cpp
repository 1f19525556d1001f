// Delayed calls and invokes: game time, cancellation with their component, repeat cadence.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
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
    RoutineHandle Delay(float seconds) { return host.StartCoroutine(Routine{seconds, [this] { ++calls; }}); }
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
        {"deactivated and reactivated", [](Scene&, GameObject& g, Host&) { g.SetActive(false), g.SetActive(true); },
         0},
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
    engine.Frame(3.0f);  // a long stall fires once, not three times
    EXPECT_EQ(calls, 2);
    host.CancelInvoke("SavePermanentStore");
    engine.Run(120, 1.0f / 60.0f);
    EXPECT_EQ(calls, 2);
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
