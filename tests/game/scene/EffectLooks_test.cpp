// The balloons' and flashes' drawn motion: each must come to rest exactly as built, leave what the logic
// owns alone, and show nothing once played.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/AreaOpenLooks.h"
#include "game/scene/BalloonLooks.h"
#include "game/scene/GlowBurst.h"

namespace {

using engine::Vector3;

// Frame counts below convert to time through this step: 30 frames are half a second, 60 are one
// second.
constexpr float Step = 1.0f / 60.0f;

// Builds the balloon in two layers: the root, which the game logic switches and scales, and the
// child "Look" under it, which carries the drawn motion. The tests read the child's scale and
// position to see the motion, and the root's to see that it was left alone.
struct BalloonLooksTest : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* balloon = nullptr;
    engine::Transform* look = nullptr;
    engine::Text* count = nullptr;
    game::BalloonLooks* looks = nullptr;

    void SetUp() override {
        engine::Scene& scene = engine.GetScene();
        balloon = &scene.CreateGameObject("Balloon");
        engine::EnsureRect(*balloon).sizeDelta = {200.0f, 100.0f};
        balloon->AddComponent<engine::Canvas>().renderMode = engine::CanvasRenderMode::WorldSpace;
        // Inactive while it is put together, so that each test decides with SetActive(true) on
        // which frame the balloon appears.
        balloon->SetActive(false);
        engine::GameObject& l = scene.CreateGameObject("Look", &balloon->transform);
        engine::EnsureRect(l).Stretch();
        look = &l.transform;
        engine::GameObject& c = scene.CreateGameObject("Count", &l.transform);
        engine::EnsureRect(c);
        count = &c.AddComponent<engine::Text>();
        count->SetText("500");
        looks = &balloon->AddComponent<game::BalloonLooks>();
        // Has to be set before the balloon is first shown, since this is the transform the
        // component moves.
        looks->look = look;
    }
    float LookScale() const { return look->LocalScale().x; }
    // The largest and the last scale of the look over `frames`.
    std::pair<float, float> Watch(int frames) {
        // Zero lies below the scales a pop goes through, so the first frame replaces it. The scale
        // is sampled after each single frame because the peak falls between the start and the rest
        // and would be missed by one long run.
        float most = 0.0f;
        for (int f = 0; f < frames; ++f) {
            engine.Run(1, Step);
            most = std::max(most, LookScale());
        }
        return {most, LookScale()};
    }
};

TEST_F(BalloonLooksTest, ItPopsUpWithAnOvershootAndEndsExactlyAtItsSize) {
    balloon->transform.SetLocalScale(Vector3(0.85f));  // the logic's shrink while the player is away
    balloon->SetActive(true);
    engine.Run(1, Step);
    EXPECT_LT(LookScale(), 0.6f) << "it starts small";
    const auto [most, last] = Watch(40);
    EXPECT_GT(most, 1.02f) << "and overshoots";
    // Exact equality on purpose: a motion that only creeps towards 1 would leave the balloon
    // slightly off its size for good.
    EXPECT_EQ(last, 1.0f) << "and rests at exactly its size";
    EXPECT_EQ(balloon->transform.LocalScale().x, 0.85f) << "the balloon's own scale stays the logic's";
    EXPECT_TRUE(looks->Settled());

    // Shown again (a new step of its area) it pops again.
    balloon->SetActive(false);
    // Switching off and on without a frame between must be enough to restart the pop.
    balloon->SetActive(true);
    engine.Run(1, Step);
    EXPECT_LT(LookScale(), 0.6f);
}

TEST_F(BalloonLooksTest, AChangedCountPunchesAndSettlesButAChangeWhileAppearingDoesNot) {
    balloon->SetActive(true);
    // Two frames in, the pop is still running, so the new text falls inside the appearance.
    engine.Run(2, Step);
    count->SetText("450");  // part of appearing: the counts arrive as it pops
    Watch(30);
    // Fatal checks, because the punch measured next means nothing unless the look starts from
    // rest.
    ASSERT_TRUE(looks->Settled()) << "no punch is left over from its appearing";
    ASSERT_EQ(LookScale(), 1.0f);

    count->SetText("400");
    // Nobody tells the component about the new text. It has to notice the change by itself within
    // this one frame.
    engine.Run(1, Step);
    EXPECT_FALSE(looks->Settled());
    const auto [most, last] = Watch(30);
    EXPECT_GT(most, 1.04f) << "the change shows as a punch";
    EXPECT_EQ(last, 1.0f) << "that ends exactly at its size";
    EXPECT_EQ(count->GetText(), "400") << "what it shows is the logic's";

    // A count that runs down every frame beats instead of holding the punch at its start.
    float low = 2.0f, high = 0.0f;
    // The text differs on every frame, from "300" down to "241". A punch restarted by each change
    // would stay near its first frame and give almost no spread between low and high, so the
    // spread proves that a running punch is allowed to play on.
    for (int f = 0; f < 60; ++f) {
        count->SetText(std::to_string(300 - f));
        engine.Run(1, Step);
        low = std::min(low, LookScale());
        high = std::max(high, LookScale());
    }
    EXPECT_GT(high - low, 0.04f) << "it beats while the count runs";
    Watch(30);
    EXPECT_EQ(LookScale(), 1.0f);

    // A row that switches on is a change too.
    engine::GameObject& row = engine.GetScene().CreateGameObject("Row", look);
    row.AddComponent<engine::Text>().SetText("x");
    engine.Run(1, Step);
    EXPECT_FALSE(looks->Settled());
    // And one that switches off.
    Watch(30);
    ASSERT_TRUE(looks->Settled());
    // The text of the row stays "x" throughout. Only its being shown or hidden changes, and that
    // alone has to count.
    row.SetActive(false);
    engine.Run(1, Step);
    EXPECT_FALSE(looks->Settled());
}

TEST_F(BalloonLooksTest, ItBobsGentlyAroundWhereItHangs) {
    balloon->SetActive(true);
    auto* rect = look->gameObject.GetComponent<engine::RectTransform>();
    float low = 1e9f, high = -1e9f;
    // Four seconds of motion, measured from the very first frame, so the limits below also hold
    // while the balloon pops up.
    for (int f = 0; f < 240; ++f) {
        engine.Run(1, Step);
        low = std::min(low, rect->anchoredPosition.y);
        high = std::max(high, rect->anchoredPosition.y);
    }
    // Together with the two limits this forces movement to both sides of zero: with a bobHeight of
    // 5 the look may go from -5 to 5, and a spread above 5 cannot be had on one side alone.
    EXPECT_GT(high - low, looks->bobHeight) << "it moves";
    EXPECT_LE(high, looks->bobHeight + 1e-4f);
    EXPECT_GE(low, -looks->bobHeight - 1e-4f) << "around where it hangs, never drifting";
}

struct GlowBurstTest : ::testing::Test {
    engine::Engine engine;
};

TEST_F(GlowBurstTest, ItLiesLevelWhateverWayTheEffectIsTurnedAndShowsNothingOnceItHasPlayed) {
    engine::GameObject& effect = engine.GetScene().CreateGameObject("GradeUpParticle(Clone)");
    // Effects are taken from the pool turned to aim their particles upwards.
    effect.transform.SetPositionAndRotation({2.0f, 0.0f, 3.0f}, engine::math::Euler({-90.0f, 0.0f, 0.0f}));
    game::GlowBurst::Settings settings;
    // Half a second is 30 frames. The checks after 3 and 13 frames fall inside the burst, and the
    // one after 43 falls behind its end.
    settings.seconds = 0.5f;
    game::GlowBurst& burst = game::GlowBurst::Build(effect, settings);
    engine::MeshRenderer* ring = burst.ring.Get();
    engine::MeshRenderer* column = burst.column.Get();
    ASSERT_TRUE(ring && column);

    engine.Run(3, Step);
    // Turns the ring's own up axis into world space. Had the ring simply followed its parent's -90
    // degrees about x, this would be (0, 0, -1) and up.y would be 0 instead of 1.
    const Vector3 up = ring->transform.Rotation() * Vector3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "the ring lies on the floor";
    EXPECT_NEAR(column->transform.Position().y, 0.0f, 1e-4f) << "the light stands on the floor";
    EXPECT_TRUE(ring->IsEnabled());
    // Kept as a yardstick twice: the ring must outgrow it later, and must be back at or below it
    // when played again.
    const float early = ring->transform.LocalScale().x;
    engine.Run(10, Step);
    EXPECT_GT(ring->transform.LocalScale().x, early) << "the ring races outwards";
    EXPECT_LT(ring->GetMaterial()->color.a, 1.0f) << "and fades";

    engine.Run(30, Step);
    EXPECT_TRUE(burst.Finished());
    EXPECT_FALSE(ring->IsEnabled()) << "nothing is left on the floor";
    EXPECT_FALSE(column->IsEnabled());

    // Taken from the pool again, it plays again from the start.
    effect.SetActive(false);
    effect.SetActive(true);
    engine.Run(1, Step);
    EXPECT_FALSE(burst.Finished());
    EXPECT_TRUE(ring->IsEnabled());
    // One frame into the replay against three when the yardstick was taken, so a ring that kept
    // its final size would be caught here.
    EXPECT_LT(ring->transform.LocalScale().x, early + 1e-4f);
}

TEST(AreaOpenLooksTest, ARoomOpenedInPlayRisesToExactlyItsSizeAndOneOpenAtLoadStandsStill) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    engine::GameObject& area = scene.CreateGameObject("Area");
    engine::GameObject& room = scene.CreateGameObject("Complete", &area.transform);
    auto& looks = area.AddComponent<game::AreaOpenLooks>();
    // The component sits on the area, which stays active, and watches a child that is switched on
    // and off.
    looks.room = &room;
    engine.Run(5, Step);
    EXPECT_FALSE(looks.Rising()) << "open from the start: no rise";
    EXPECT_EQ(room.transform.LocalScale(), Vector3(1.0f));

    room.SetActive(false);
    // Gives the closed state some frames of its own, so the switch that follows is an opening
    // during play and not part of the start.
    engine.Run(3, Step);
    room.SetActive(true);  // opened in play
    engine.Run(2, Step);
    EXPECT_TRUE(looks.Rising());
    EXPECT_LT(room.transform.LocalScale().y, 0.5f) << "it grows up out of the floor";
    float tallest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        // Frame by frame, since the overshoot is passed on the way and is gone by the end.
        engine.Run(1, Step);
        tallest = std::max(tallest, room.transform.LocalScale().y);
    }
    EXPECT_GT(tallest, 1.02f) << "with an overshoot";
    EXPECT_FALSE(looks.Rising());
    EXPECT_EQ(room.transform.LocalScale(), Vector3(1.0f)) << "and stands at exactly its size";
}

}  // namespace
