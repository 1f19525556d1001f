// The pulse, eased scale, panel scale and safe area widgets the panels and balloons are built from.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameContext.h"
#include "game/stage/PanelScaler.h"
#include "game/stage/ScalingButton.h"
#include "game/stage/SmoothScaler.h"
#include "game/stage/UISafeArea.h"
#include "support/PublisherFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A frame of 0.01 s makes durations easy to count: Run(10, Step) is 0.1 s.
constexpr float Step = 1.0f / 100.0f;

// Compares the three axes separately, so a scale that is off on one axis is reported as that axis.
// A tolerance of 0 asks for the exact value.
void ExpectScale(const engine::Transform& t, const Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(t.LocalScale().x, want.x, tolerance);
    EXPECT_NEAR(t.LocalScale().y, want.y, tolerance);
    EXPECT_NEAR(t.LocalScale().z, want.z, tolerance);
}

struct ScalingButtonTest : ::testing::Test {
    engine::Engine engine;
    // The object stays inactive until both components are in place, so the button already has its
    // interactable state when ScalingButton starts and decides whether to pulse.
    engine::GameObject& Make(bool interactable) {
        engine::GameObject& go = engine.GetScene().CreateGameObject("Next");
        go.SetActive(false);
        go.AddComponent<engine::Button>().SetInteractable(interactable);
        go.AddComponent<game::ScalingButton>();
        go.SetActive(true);
        return go;
    }
};

TEST_F(ScalingButtonTest, PulsesThroughItsThreeStepsAndLoops) {
    engine::GameObject& go = Make(true);
    auto* pulse = go.GetComponent<game::ScalingButton>();
    ASSERT_TRUE(pulse->IsPulsing());
    // A quarter loop in: the top of the pulse; three quarters: the bottom; a full loop: back at rest.
    struct Point {
        float at;
        float scale;
    };
    // One loop lasts 0.66 s and swings 0.025 to either side of 1. A quarter of it is 0.165 s and
    // three quarters 0.495 s; the last point repeats the first one loop later, which shows that
    // the pulse starts over.
    const Point points[] = {{0.165f, 1.025f}, {0.495f, 0.975f}, {0.66f, 1.0f}, {0.66f + 0.165f, 1.025f}};
    float t = 0.0f;
    for (const Point& p : points) {
        // Stops on the frame nearest to the point, about half a step away at most. The time
        // carries over from point to point, so the table has to stay in ascending order.
        while (t + Step * 0.5f < p.at) {
            engine.Frame(Step);
            t += Step;
        }
        SCOPED_TRACE(p.at);
        // The tolerance is wider than usual because the frame lies near the peak, not exactly on
        // it. The z axis takes no part in the pulse.
        ExpectScale(go.transform, {p.scale, p.scale, 1.0f}, 2e-3f);
    }
}

TEST_F(ScalingButtonTest, DoesNotPulseUntilMadeInteractive) {
    engine::GameObject& go = Make(false);
    auto* pulse = go.GetComponent<game::ScalingButton>();
    // 0.2 s reaches past the first peak at 0.165 s, so a pulse that had started by mistake would
    // show in the scale.
    engine.Run(20, Step);
    EXPECT_FALSE(pulse->IsPulsing());
    ExpectScale(go.transform, {1, 1, 1}, 0.0f);

    pulse->SetInteractive(true);
    EXPECT_TRUE(go.GetComponent<engine::Button>()->IsInteractable());
    // 0.1 s is still on the way up to the first peak, so the scale must be above 1.
    engine.Run(10, Step);
    EXPECT_TRUE(pulse->IsPulsing());
    EXPECT_GT(go.transform.LocalScale().x, 1.0f);
}

TEST_F(ScalingButtonTest, StoppingLeavesScaleExactlyOne) {
    engine::GameObject& go = Make(true);
    auto* pulse = go.GetComponent<game::ScalingButton>();
    // 0.27 s lies between the peak at 0.165 s and the bottom at 0.495 s.
    engine.Run(27, Step);  // somewhere in the shrinking step
    ASSERT_NE(go.transform.LocalScale().x, 1.0f);
    pulse->SetInteractive(false);
    EXPECT_FALSE(go.GetComponent<engine::Button>()->IsInteractable());
    // No frame has run since the call, so SetInteractive itself puts the scale back. The
    // comparison is exact: a leftover from the pulse, however small, would fail it.
    EXPECT_EQ(go.transform.LocalScale(), Vector3(1.0f, 1.0f, 1.0f));
    engine.Run(30, Step);
    EXPECT_EQ(go.transform.LocalScale(), Vector3(1.0f, 1.0f, 1.0f));

    // Deactivation stops it too.
    pulse->SetInteractive(true);
    engine.Run(10, Step);
    go.SetActive(false);
    EXPECT_EQ(go.transform.LocalScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(pulse->IsPulsing());
}

TEST(SmoothScalerTest, ANewScaleReplacesTheRunningOne) {
    engine::Engine engine;
    engine::GameObject& go = engine.GetScene().CreateGameObject("Balloon");
    auto& scaler = go.AddComponent<game::SmoothScaler>();
    scaler.ScaleTo(0.8f);
    // Half of the 0.2 s tween from 1 to 0.8, which puts the scale near 0.9.
    engine.Run(10, Step);  // 0.1 s
    const float midway = go.transform.LocalScale().x;
    EXPECT_LT(midway, 1.0f);
    EXPECT_GT(midway, 0.8f);
    scaler.ScaleTo(1.0f);
    engine.Run(20, Step);  // 0.2 s more
    ExpectScale(go.transform, {1, 1, 1});
    // Had the first tween survived, it would now pull the scale back towards 0.8.
    engine.Run(20, Step);
    ExpectScale(go.transform, {1, 1, 1});
}

TEST(SmoothScalerTest, EndsAfterTwoTenthsOfASecondAndDiesWithItsObject) {
    engine::Engine engine;
    engine::GameObject& go = engine.GetScene().CreateGameObject("Balloon");
    auto& scaler = go.AddComponent<game::SmoothScaler>();
    scaler.ScaleTo(2.0f);
    engine.Run(10, Step);
    // From 1 to 2 the middle is 1.5; the margin allows for the frame not falling exactly on half
    // time.
    EXPECT_NEAR(go.transform.LocalScale().x, 1.5f, 0.02f);  // in-out sine is half way at half time
    engine.Run(10, Step);
    ExpectScale(go.transform, {2, 2, 2});

    scaler.ScaleTo(0.5f);
    // Destroyed while the tween to 0.5 is still at its start. The count of active tweens must then
    // drop to 0, so the tween is gone and not merely idle.
    engine.GetScene().Destroy(go);
    engine.Run(30, Step);  // the tween must not touch the destroyed object
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

struct PanelScalerTest : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* panel = nullptr;
    engine::GameObject* child = nullptr;
    void SetUp() override {
        panel = &engine.GetScene().CreateGameObject("Panel");
        // On a panel 960 high the scaler's default design height gives a scale of 0.5, the value
        // the tests expect.
        engine::EnsureRect(*panel).sizeDelta = Vector2(540.0f, 960.0f);
        child = &engine.GetScene().CreateGameObject("Child", &panel->transform);
        // The y axis differs from the other two, so a child scale that was replaced by one number,
        // not adjusted per axis, would be noticed.
        child->transform.SetLocalScale(Vector3(1.0f, 2.0f, 1.0f));
    }
};

TEST_F(PanelScalerTest, ScalesToHeightAndOptionallyKeepsChildren) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        // gtest has already called SetUp once; calling it again gives each round a panel that no
        // scaler has touched.
        SetUp();
        auto& scaler = panel->AddComponent<game::PanelScaler>();
        scaler.keepChildrenScale = keep;
        engine.Frame(Step);
        ExpectScale(panel->transform, {0.5f, 0.5f, 0.5f});
        // To keep its size the child is divided by the panel's scale: 2 / 0.5 = 4 on y, and 4
        // times 0.5 is 2 again on screen. Without the option its local scale stays as it was and
        // it shrinks with the panel.
        ExpectScale(child->transform, keep ? Vector3(2.0f, 4.0f, 2.0f) : Vector3(1.0f, 2.0f, 1.0f));
        engine.Frame(Step);  // once only
        ExpectScale(panel->transform, {0.5f, 0.5f, 0.5f});
    }
}

TEST_F(PanelScalerTest, ADesignHeightOfZeroLeavesThePanelAlone) {
    auto& scaler = panel->AddComponent<game::PanelScaler>();
    scaler.originalHeight = 0.0f;
    // Switched on as well, so that the children's correction is shown to stay out of the way when
    // there is no design height to scale by.
    scaler.keepChildrenScale = true;
    engine.Frame(Step);
    ExpectScale(panel->transform, {1, 1, 1});
    ExpectScale(child->transform, {1, 2, 1});
}

struct SafeAreaTest : ::testing::Test {
    // A 1000 × 2000 screen at 2 px per dp is 500 dp wide: a 78 dp adaptive banner, 156 px.
    static constexpr float BannerPixels = 156.0f;
    testing_support::PublisherFixture publisher;
    void SetUp() override {
        engine::Screen::SetSize(1000, 2000);
        // The values are edges, not a size: y runs from 100 to 1900, so 100 px are cut off at the
        // bottom and 100 at the top.
        engine::Screen::SetSafeArea({0.0f, 100.0f, 1000.0f, 1900.0f});
        // The screen is set first because the banner's height depends on its width.
        publisher.CreateFacade();
        publisher.Run(0.1);
    }
};

TEST_F(SafeAreaTest, FitsTheSafeAreaAndFollowsTheBanner) {
    ASSERT_FLOAT_EQ(game::VelkaPublishing::GetBannerAdHeight(), BannerPixels);
    // The banner is up after SetUp; hiding it makes the first fit one to the bare safe area.
    game::VelkaPublishing::HideBannerAd();
    engine::GameObject& go = publisher.engine.GetScene().CreateGameObject("Safe Area");
    engine::RectTransform& rect = engine::EnsureRect(go);
    // A size the component has to clear: with stretched anchors it would otherwise add to the
    // area.
    rect.sizeDelta = Vector2(30.0f, 40.0f);
    go.AddComponent<game::UISafeArea>();
    // 100 / 2000 is 0.05 and 1900 / 2000 is 0.95. No frame has run yet, so adding the component is
    // enough for the first fit.
    EXPECT_EQ(rect.anchorMin, Vector2(0.0f, 0.05f));
    EXPECT_EQ(rect.anchorMax, Vector2(1.0f, 0.95f));
    EXPECT_EQ(rect.sizeDelta, Vector2(0.0f));
    EXPECT_FLOAT_EQ(rect.OffsetMin().y, 0.0f);

    game::VelkaPublishing::ShowBannerAd();
    // A change of the banner is picked up during the next frame, not at the moment of the call.
    publisher.engine.Frame(Step);
    EXPECT_FLOAT_EQ(rect.OffsetMin().y, BannerPixels);
    EXPECT_FLOAT_EQ(rect.OffsetMax().y, 0.0f);  // the top stays where the safe area ends
    game::VelkaPublishing::HideBannerAd();
    publisher.engine.Frame(Step);
    EXPECT_FLOAT_EQ(rect.OffsetMin().y, 0.0f);
}

TEST_F(SafeAreaTest, KeepsTheBannersScreenHeightOnAScaledCanvas) {
    engine::GameObject& root = publisher.engine.GetScene().CreateGameObject("Canvas");
    engine::EnsureRect(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    // Width and height both give a factor of 2 (1000 / 500 and 2000 / 1000), so the result does
    // not depend on which of them the canvas matches.
    canvas.referenceResolution = {500.0f, 1000.0f};  // two screen pixels per canvas unit
    engine::GameObject& go = publisher.engine.GetScene().CreateGameObject("Safe Area", &root.transform);
    engine::RectTransform& rect = engine::EnsureRect(go);
    go.AddComponent<game::UISafeArea>();
    publisher.engine.Frame(Step);
    // Offsets are in canvas units: 156 px / 2 = 78. Without the division the gap would be twice
    // the banner's height on screen.
    EXPECT_FLOAT_EQ(rect.OffsetMin().y, BannerPixels / 2.0f);
    engine::Vector2 corners[4];
    rect.GetScreenCorners(corners);
    // The safe area begins at 100 px and the 78 units add 156 px, so the lower edge is at 256 px.
    EXPECT_NEAR(corners[0].y, 100.0f + BannerPixels, 0.01f);  // just above the banner, on screen
}

}  // namespace
