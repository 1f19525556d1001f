/*
 * Checks the game's helper functions: number formatting, logging, easing, delayed calls, scene
 * reload and searches through the transform tree. The first three are called directly, while the
 * others need a live engine, which each of those tests builds for itself. Time passes in them only
 * when the test runs frames, so every delay can be worked out from the frame count and the time
 * scale. Probe serves both as the owner of coroutines and as a component type to search for.
 */
#include "game/core/Helper.h"

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

using game::Helper;

// Values below 1000 are printed plain; above that each factor of 1000 moves to the next suffix
// with one decimal, and from 1e15 there is no suffix left. The sign goes in front of either form.
// 2.25e9 pins the rounding: 2.25 is an exact tie and must go up to 2.3, where round-half-to-even
// would print 2.2.
TEST(Helper, ToSiSuffixedString) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},         {999, "999"},       {12.5, "12.5"},      {1000, "1.0K"},
        {1500, "1.5K"},   {999900, "999.9K"}, {1000000, "1.0M"},   {-2500, "-2.5K"},
        {2.25e9, "2.3G"}, {7e12, "7.0T"},     {1e15, "undefined"}, {-1e16, "-undefined"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Helper::ToSiSuffixedString(value), text) << value;
}

TEST(Helper, LogJoinsItsValuesInDevelopmentBuilds) {
    engine::LogCapture log;
    Helper::Log(1, "a", 2.5);
    // The branch is chosen at compile time, so a build checks one half only: the joined text, or
    // that nothing at all was logged.
    if constexpr (engine::DevelopmentBuild)
        EXPECT_TRUE(log.Contains("1, a, 2.5"));
    else
        EXPECT_TRUE(log.Lines().empty());
}

// The arguments run elapsed time, coefficient, base time, start, target. The coefficient is the
// share of the remaining distance covered per base time: from 10 towards 0 at 0.5, one base time
// leaves 5 and two leave 2.5. At coefficient 1 the target is reached as soon as any time has
// passed.
TEST(Helper, Gradually) {
    EXPECT_FLOAT_EQ(Helper::Gradually(0, 0.5f, 1, 10, 0), 10);
    EXPECT_FLOAT_EQ(Helper::Gradually(1, 0.5f, 1, 10, 0), 5);
    EXPECT_FLOAT_EQ(Helper::Gradually(2, 0.5f, 1, 10, 0), 2.5f);
    EXPECT_FLOAT_EQ(Helper::Gradually(0.3f, 1.0f, 1, 10, 4), 4);
    EXPECT_FLOAT_EQ(Helper::Gradually(1, 3.0f, 1, 10, 4), 4);   // coefficient clamped to 1
    EXPECT_FLOAT_EQ(Helper::Gradually(0, 0.5f, 0, 10, 4), 10);  // no NaN from a zero base time
    EXPECT_FLOAT_EQ(Helper::Gradually(1, 0.5f, 0, 10, 4), 4);
}

namespace {
struct Probe : engine::Component {
    int calls = 0;
};
}  // namespace

TEST(Helper, DelayCoroutineRunsOnceInGameTimeAndNotAfterItsComponentIsGone) {
    engine::Engine engine;
    auto& a = engine.GetScene().CreateGameObject("a").AddComponent<Probe>();
    auto& b = engine.GetScene().CreateGameObject("b").AddComponent<Probe>();
    a.StartCoroutine(Helper::DelayCoroutine(1.0f, [&a] { ++a.calls; }));
    Probe* bp = &b;
    // The count for b lives outside the component because b is destroyed before the count is read.
    int bCalls = 0;
    b.StartCoroutine(Helper::DelayCoroutine(1.0f, [&bCalls] { ++bCalls; }));
    engine::Time::SetTimeScale(0.5f);
    engine.Run(90, 1.0f / 60);  // 1.5 s real = 0.75 s of game time
    EXPECT_EQ(a.calls, 0);
    // At 0.75 s of game time the delay of b is still pending, so destroying its object must cancel
    // the call.
    engine.GetScene().Destroy(bp->gameObject);
    // Another 60 frames add 0.5 s of game time, giving 1.25 s, past the 1 s delay. The 120 after
    // that reach 2.25 s and would expose a call that repeats.
    engine.Run(60, 1.0f / 60);
    EXPECT_EQ(a.calls, 1);
    engine.Run(120, 1.0f / 60);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(bCalls, 0);
    engine::Time::SetTimeScale(1.0f);
}

TEST(Helper, ReloadBuildsTheActiveSceneAgainAtTheFrameEnd) {
    engine::Engine engine;
    int builds = 0;
    engine.Scenes().Register("S", [&builds](engine::Scene& s) {
        ++builds;
        s.CreateGameObject("thing");
    });
    ASSERT_TRUE(engine.Scenes().LoadNow("S"));
    // The Ref turns false once its object is destroyed, which lets the test watch the old object
    // without touching freed memory.
    engine::Ref<engine::GameObject> before(engine.GetScene().Find("thing"));
    ASSERT_TRUE(before);
    float value = 0.0f;
    // At 5 s the tween cannot finish by itself within the single frame run here, so only Reload
    // can have ended it.
    engine::Tween running = engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 5.0f);
    Helper::Reload();
    EXPECT_FALSE(running.IsActive());  // at once: nothing animates into the old scene's last frame
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(before);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(before);  // the thing found now is a new one
    EXPECT_NE(engine.GetScene().Find("thing"), nullptr);
    // One object means the old thing was removed, not joined by a second one.
    EXPECT_EQ(engine.GetScene().ObjectCount(), 1u);
    EXPECT_EQ(value, 0.0f);
}

TEST(Helper, TreeUtilities) {
    engine::Engine engine;
    auto& root = engine.GetScene().CreateGameObject("root");
    auto& child = engine.GetScene().CreateGameObject("child", &root.transform);
    auto& leaf = engine.GetScene().CreateGameObject("leaf", &child.transform);
    auto& r0 = root.AddComponent<engine::Renderer>();
    auto& r2 = leaf.AddComponent<engine::Renderer>();
    auto& probe = root.AddComponent<Probe>();
    // The search climbs from the leaf and stops at the nearest match: root while only root has a
    // Probe, then child once it has one too. With no match up to the top it returns null.
    EXPECT_EQ(Helper::FindLowestAncestor<Probe>(leaf.transform), &probe);
    auto& nearer = child.AddComponent<Probe>();
    EXPECT_EQ(Helper::FindLowestAncestor<Probe>(leaf.transform), &nearer);
    EXPECT_EQ(Helper::FindLowestAncestor<engine::Renderer>(child.transform), &r0);
    EXPECT_EQ(Helper::FindLowestAncestor<Probe>(engine.GetScene().CreateGameObject("alone").transform), nullptr);
    // Covers both the renderer on the given transform itself and the one two levels below it.
    Helper::DisableAllRenderersInsideOf(root.transform);
    EXPECT_FALSE(r0.IsEnabled());
    EXPECT_FALSE(r2.IsEnabled());
}
