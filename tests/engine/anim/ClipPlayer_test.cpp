// The legacy clip player: play positions under each wrap mode, speed, and the values written to the model.
#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Builds a clip with three curves whose keys scale with its length. The path "Blades" addresses a
// child of the player's object and an empty path the object itself, so one clip exercises both
// targets and a named value.
AnimationClipRef Clip(std::string name, WrapMode wrap, float length = 2.0f) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->wrapMode = wrap;
    // The blade turns a full circle over the clip; the named value rises 0 → 10 → 0.
    c->curves.push_back({"Blades", ClipProperty::LocalEulerZ, "", AnimationCurve({{0.0f, 0.0f}, {length, 360.0f}})});
    c->curves.push_back({"", ClipProperty::LocalPositionY, "", AnimationCurve({{0.0f, 1.0f}, {length, 3.0f}})});
    c->curves.push_back(
        {"", ClipProperty::Value, "Glow", AnimationCurve({{0.0f, 0.0f}, {length * 0.5f, 10.0f}, {length, 0.0f}})});
    return c;
}

// Keys are put in time order first. Time 0.5 lies halfway from 2 to 4 and gives 3; time 2 lies
// halfway from 4 to 0 and gives 2. A curve without keys gives 0.
TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsOutside) {
    const AnimationCurve curve({{1.0f, 4.0f}, {0.0f, 2.0f}, {3.0f, 0.0f}});  // unsorted on purpose
    struct Case {
        float time, value;
    } cases[] = {{-1.0f, 2.0f}, {0.0f, 2.0f}, {0.5f, 3.0f}, {1.0f, 4.0f}, {2.0f, 2.0f}, {3.0f, 0.0f}, {9.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << "at " << c.time;
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
}

// The clip is 2 s long. Loop wraps, so 2.5 gives 0.5 and -0.5 gives 1.5; PingPong runs back after
// the end, so 2.5 gives 4 - 2.5 = 1.5. ClampForever holds at 2.
TEST(AnimationState, SampleTimeFollowsTheWrapMode) {
    struct Case {
        WrapMode wrap;
        float time, sampled;
    } cases[] = {
        {WrapMode::Loop, 2.5f, 0.5f},     {WrapMode::Loop, -0.5f, 1.5f},        {WrapMode::PingPong, 2.5f, 1.5f},
        {WrapMode::PingPong, 3.5f, 0.5f}, {WrapMode::ClampForever, 5.0f, 2.0f}, {WrapMode::Once, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        AnimationState state(Clip("Spin", c.wrap));
        state.time = c.time;
        EXPECT_FLOAT_EQ(state.SampleTime(), c.sampled) << "wrap " << static_cast<int>(c.wrap) << " at " << c.time;
    }
    AnimationState state(Clip("Spin", WrapMode::Loop));
    state.SetNormalizedTime(1.25f);
    EXPECT_FLOAT_EQ(state.time, 2.5f);
    EXPECT_FLOAT_EQ(state.NormalizedTime(), 1.25f) << "a looping clip counts its passes";
}

// The blades are a child of the mill under the very name the clips use as a path; without that the
// rotation curves would have no target.
class ClipPlayerTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject& mill = engine.GetScene().CreateGameObject("Mill");
    GameObject& blades = engine.GetScene().CreateGameObject("Blades", &mill.transform);
};

TEST_F(ClipPlayerTest, PlaysTheDefaultClipAtItsSpeedAndWritesTheKeyedValues) {
    auto& player = mill.AddComponent<ClipPlayer>(Clip("Spin", WrapMode::Loop));
    AnimationState* spin = player.State("Spin");
    ASSERT_NE(spin, nullptr);
    spin->speed = 0.5f;
    engine.Run(60);  // 1 s at half speed: a quarter of the 2 s clip
    EXPECT_TRUE(player.IsPlaying("Spin")) << "starts by itself";
    EXPECT_NEAR(spin->NormalizedTime(), 0.25f, 0.01f);
    // A quarter of the clip is 90 of 360 degrees, height 1 + 0.25 * 2 = 1.5, and half of the
    // glow's rise to 10. The tolerances leave room for one frame more or less, which at this speed
    // turns the blades by 1.5 degrees.
    EXPECT_NEAR(blades.transform.LocalEulerAngles().z, 90.0f, 2.0f);
    EXPECT_NEAR(mill.transform.LocalPosition().y, 1.5f, 0.02f);
    EXPECT_NEAR(player.Value("Glow"), 5.0f, 0.1f);

    // Setting the position by hand shows on the next frame.
    spin->SetNormalizedTime(0.5f);
    // With no speed the next frame samples exactly the middle, hence the tighter tolerances.
    spin->speed = 0.0f;
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(player.Value("Glow"), 10.0f, 1e-3f);
    EXPECT_NEAR(mill.transform.LocalPosition().y, 2.0f, 1e-3f);
}

// An X angle past 90 can read back from a rotation as a different but equal set of angles. Mixing
// such a read-back X with a newly keyed Y would give a wrong turn, so both keyed axes must be
// applied together.
TEST_F(ClipPlayerTest, MultiAxisAnglesAreNotTornByTheReadBack) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Tilt";
    clip->length = 1.0f;
    clip->wrapMode = WrapMode::ClampForever;
    clip->curves.push_back({"Blades", ClipProperty::LocalEulerX, "", AnimationCurve({{0.0f, 120.0f}, {1.0f, 120.0f}})});
    clip->curves.push_back({"Blades", ClipProperty::LocalEulerY, "", AnimationCurve({{0.0f, 0.0f}, {1.0f, 90.0f}})});
    auto& player = mill.AddComponent<ClipPlayer>(clip);
    // One frame more than the 1 s clip needs, so Y has reached its last key and is held there.
    engine.Run(61);
    const Quaternion expected = math::Euler(120.0f, 90.0f, 0.0f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_GT(std::fabs(glm::dot(blades.transform.LocalRotation(), expected)), 0.9999f);
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(ClipPlayerTest, OnceStopsAtTheEndAndRewinds) {
    // At 60 frames a second the clip lasts 30 frames: 20 fall inside it, 40 beyond its end.
    auto& player = mill.AddComponent<ClipPlayer>(Clip("Drop", WrapMode::Once, 0.5f));
    engine.Run(20);
    EXPECT_TRUE(player.IsPlaying());
    engine.Run(20);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.State("Drop")->time, 0.0f);
    EXPECT_FLOAT_EQ(mill.transform.LocalPosition().y, 1.0f) << "back on its first frame";
}

TEST_F(ClipPlayerTest, PlayingOneClipStopsTheOthersAndUnknownNamesAreRefused) {
    auto& player = mill.AddComponent<ClipPlayer>(Clip("Spin", WrapMode::Loop));
    // Still takes effect after AddComponent, because automatic play waits for the frames to run.
    player.playAutomatically = false;
    player.AddClip(Clip("Idle", WrapMode::Loop));
    engine.Run(2);
    EXPECT_FALSE(player.IsPlaying()) << "playAutomatically was off";

    EXPECT_TRUE(player.Play());
    engine.Run(30);
    const float spun = player.State("Spin")->time;
    // Thirty frames are about 0.5 s; the lower bound leaves slack for the starting frame.
    EXPECT_GT(spun, 0.4f);
    EXPECT_TRUE(player.Play("Spin"));
    EXPECT_FLOAT_EQ(player.State("Spin")->time, spun) << "playing again goes on from where it is";

    EXPECT_TRUE(player.Play("Idle"));
    EXPECT_FALSE(player.IsPlaying("Spin"));
    // Starting another clip also rewinds the one it stops, so a later play begins at 0.
    EXPECT_FLOAT_EQ(player.State("Spin")->time, 0.0f);

    LogCapture log;
    EXPECT_FALSE(player.Play("Dance"));
    EXPECT_TRUE(log.Contains("'Dance'"));
    EXPECT_TRUE(player.IsPlaying("Idle")) << "a refused play changes nothing";

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // The refused play above must not have created a state for the name.
    EXPECT_EQ(player.State("Dance"), nullptr);
}

}  // namespace
}  // namespace engine
