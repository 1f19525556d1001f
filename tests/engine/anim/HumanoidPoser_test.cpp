// Procedural humanoid poses: the walk cycle's pace, the lying and stumbling poses, and writing them onto a rig.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/HumanoidPoseDriver.h"
#include "engine/anim/HumanoidPoser.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Steps the humanoid poser at a fixed 60 frames a second and checks the angles, layer weights and
// walk cycles that come out. The first tests fill a HumanoidPoseInput by hand, call Advance and
// read Pose(), so no scene is involved. The fixture tests go the whole way: animator parameters
// feed the driver, which advances its own poser and writes the result onto limb transforms. Poses
// blend in and out over time, so a test has to run enough frames after changing an input before it
// checks the settled value.
constexpr float Dt = 1.0f / 60.0f;
using L = HumanoidLimb;

// Runs the poser for `seconds` and counts how often the left leg swings through the vertical.
int LegCrossings(HumanoidPoser& poser, const HumanoidPoseInput& input, float seconds) {
    int crossings = 0;
    float previous = poser.Pose()[L::LeftLeg].euler.x;
    // Rounding matters because 1/60 has no exact float value: 4 seconds must give 240 steps, and
    // truncating a quotient just under 240 would lose one.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / Dt)); ++i) {
        poser.Advance(input, Dt);
        const float now = poser.Pose()[L::LeftLeg].euler.x;
        // Zero counts as the positive side, so a leg leaving rest adds a crossing only if its
        // first swing is negative.
        if ((previous < 0.0f) != (now < 0.0f)) ++crossings;
        previous = now;
    }
    return crossings;
}

void Advance(HumanoidPoser& poser, const HumanoidPoseInput& input, float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / Dt)); ++i) poser.Advance(input, Dt);
}

TEST(HumanoidPoser, WalkCyclePaceFollowsSpeedAndMultiplier) {
    const HumanoidPoseSettings settings;
    // Speed and multiplier act as a product, so 0.5 at x2 must match 1.0 at x1. Speed 20 hits the
    // maxStrideFrequency cap, and a negative speed stands still instead of walking backwards.
    struct Case {
        float speed, multiplier, cyclesPerSecond;
    } cases[] = {
        {0.5f, 1.0f, 0.5f * settings.strideFrequency},
        {1.0f, 1.0f, 1.0f * settings.strideFrequency},
        {0.5f, 2.0f, 1.0f * settings.strideFrequency},
        {20.0f, 1.0f, settings.maxStrideFrequency},
        {0.0f, 1.0f, 0.0f},
        {-3.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " x" << c.multiplier);
        HumanoidPoser poser(settings);
        HumanoidPoseInput in;
        in.speed = c.speed;
        in.walkingSpeedMultiplier = c.multiplier;
        Advance(poser, in, 4.0f);
        EXPECT_NEAR(poser.WalkCycles(), c.cyclesPerSecond * 4.0, 0.02);
    }

    // The limbs themselves show the pace: twice the speed, twice the swings.
    HumanoidPoser slow, fast;
    HumanoidPoseInput in;
    in.speed = 0.5f;
    const int slowCrossings = LegCrossings(slow, in, 4.0f);
    in.speed = 1.0f;
    const int fastCrossings = LegCrossings(fast, in, 4.0f);
    // Keeps the next check meaningful: if the legs never moved, 0 against 2 * 0 would pass. The
    // slack of one there allows for a swing cut off by the end of the window.
    EXPECT_GE(slowCrossings, 5);
    EXPECT_NEAR(fastCrossings, 2 * slowCrossings, 1);
}

TEST(HumanoidPoser, LegsSettleWhenTheModelStops) {
    HumanoidPoser poser;
    HumanoidPoseInput in;
    in.speed = 1.0f;
    Advance(poser, in, 1.1f);
    // The leg must be well off the vertical before the stop, or the settling checks below would
    // prove nothing. This depends on where the default stride has the leg after 66 steps.
    EXPECT_GT(std::fabs(poser.Pose()[L::LeftLeg].euler.x), 5.0f);
    in.speed = 0.0f;
    // The extra 0.05 s is three frames beyond the blend, because the walk weight is then expected
    // to be exactly zero.
    Advance(poser, in, poser.Settings().blendTime + 0.05f);
    EXPECT_FLOAT_EQ(poser.Weight(HumanoidLayer::Walk), 0.0f);
    EXPECT_NEAR(poser.Pose()[L::LeftLeg].euler.x, 0.0f, 1e-4f);
    EXPECT_NEAR(poser.Pose()[L::RightLeg].euler.x, 0.0f, 1e-4f);
}

TEST(HumanoidPoser, CarryingHoldsTheArmsForwardWhileWalking) {
    HumanoidPoser poser;
    HumanoidPoseInput in;
    in.speed = 1.0f;
    in.carrying = true;
    Advance(poser, in, 0.5f);
    // Checks 30 frames in a row, since an arm swing leaking through from the walk could pass -80
    // degrees on a single frame.
    for (int i = 0; i < 30; ++i) {
        poser.Advance(in, Dt);
        EXPECT_NEAR(poser.Pose()[L::LeftArm].euler.x, -80.0f, 1e-3f);
        EXPECT_NEAR(poser.Pose()[L::RightArm].euler.x, -80.0f, 1e-3f);
    }
}

TEST(HumanoidPoser, SleepingLiesDownInItsVariantAndGetsUpAgain) {
    HumanoidPoser poser;
    HumanoidPoseInput in;
    in.sleeping = true;
    Advance(poser, in, 0.5f);
    EXPECT_FLOAT_EQ(poser.Pose()[L::Body].euler.x, -90.0f) << "on the back";
    EXPECT_FLOAT_EQ(poser.Pose()[L::Body].euler.z, 0.0f);

    // A fresh poser for each variant keeps the previous variant's pose from blending into the
    // result.
    HumanoidPoser side;
    in.sleepingVariant = 2;
    Advance(side, in, 0.5f);
    EXPECT_FLOAT_EQ(side.Pose()[L::Body].euler.z, 75.0f) << "variant 2 curls on its side";

    HumanoidPoser wrapped;
    in.sleepingVariant = -1;  // not a variant we draw: wraps to 2 rather than showing nothing
    Advance(wrapped, in, 0.5f);
    EXPECT_FLOAT_EQ(wrapped.Pose()[L::Body].euler.z, 75.0f);

    // Half way through getting up the body is half way up, then fully upright.
    in.sleeping = false;
    // Steps are whole frames, so half the blend time is hit only approximately, hence the 6
    // degrees of slack. The next call adds a full blend time, 1.5 in all.
    Advance(poser, in, poser.Settings().blendTime * 0.5f);
    EXPECT_NEAR(poser.Pose()[L::Body].euler.x, -45.0f, 6.0f);
    Advance(poser, in, poser.Settings().blendTime);
    EXPECT_NEAR(poser.Pose()[L::Body].euler.x, 0.0f, 1e-4f);
}

TEST(HumanoidPoser, StumbleFallsOverTimeInTheVariantsDirection) {
    // Variant 0 tips towards positive x and variant 1 towards negative. Multiplying by the sign
    // lets both share the same checks.
    struct Case {
        int variant;
        float sign;
    } cases[] = {{0, 1.0f}, {1, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        HumanoidPoser poser;
        HumanoidPoseInput in;
        in.stumbling = true;
        in.stumbleVariant = c.variant;
        Advance(poser, in, 0.1f);
        const float early = poser.Pose()[L::Body].euler.x * c.sign;
        Advance(poser, in, 0.5f);
        const float late = poser.Pose()[L::Body].euler.x * c.sign;
        EXPECT_GT(early, 0.0f);
        EXPECT_GT(late, early);
        EXPECT_GT(late, 75.0f);
    }
}

TEST(HumanoidPoser, ClimbingDownRunsTheClimbBackwards) {
    auto armAfterAStep = [](float climbSpeed) {
        HumanoidPoser poser;
        HumanoidPoseInput in;
        in.climbing = true;
        in.climbSpeed = climbSpeed;
        // Each call starts a new poser, so all three climbs begin at the same phase. The 18 steps
        // must stay short enough that the arm has not swung back past its -160 degree hold.
        Advance(poser, in, 0.3f);
        return poser.Pose()[L::LeftArm].euler.x;
    };
    const float up = armAfterAStep(1.0f), down = armAfterAStep(-1.0f), still = armAfterAStep(0.0f);
    EXPECT_NEAR(still, -160.0f, 1e-3f);
    EXPECT_GT(up, still);
    EXPECT_LT(down, still);
}

TEST(HumanoidPoser, NonFiniteInputGivesAFinitePose) {
    HumanoidPoser poser;
    HumanoidPoseInput in;
    in.speed = std::nanf("");
    in.climbing = true;
    in.climbSpeed = INFINITY;
    Advance(poser, in, 0.5f);
    // The bad time step comes last, so the pose checked below is the one it produced. A NaN added
    // to a running phase would never leave it again.
    poser.Advance(in, std::nanf(""));
    for (const LimbPose& limb : poser.Pose().limbs)
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(limb.euler[k]));
            EXPECT_TRUE(std::isfinite(limb.offset[k]));
        }
    EXPECT_DOUBLE_EQ(poser.WalkCycles(), 0.0);
}

// --- The driver on a real rig

class PoseDriverTest : public ::testing::Test {
protected:
    PoseDriverTest() {
        auto controller = std::make_shared<AnimatorController>();
        controller->AddFloat("Speed").AddBool("Is Sleeping");
        animator = &model.AddComponent<Animator>(controller);
        body.transform.SetLocalPosition({0.0f, 0.45f, 0.0f});
        leg.transform.SetLocalPosition({-0.1f, 0.0f, 0.0f});
        // The turn of 10 degrees makes the leg's rest pose differ from identity, so a driver that
        // overwrote the rest rotation instead of building on it would be caught.
        leg.transform.SetLocalRotation(math::Euler(0.0f, 10.0f, 0.0f));
        driver.animator = animator;
        driver.parameterIds.speed = Animator::StringToHash("Speed");
        driver.parameterIds.sleeping = Animator::StringToHash("Is Sleeping");
        driver.SetLimb(L::Body, &body.transform);
        driver.SetLimb(L::LeftLeg, &leg.transform);
    }
    // Members initialise in declaration order: the engine must exist before the objects made in
    // its scene, and each parent before its child. The constructor body runs after all of them, so
    // the driver is added before the animator.
    Engine engine;
    GameObject& model = engine.GetScene().CreateGameObject("Model");
    GameObject& body = engine.GetScene().CreateGameObject("Body", &model.transform);
    GameObject& leg = engine.GetScene().CreateGameObject("LeftLeg", &body.transform);
    Animator* animator = nullptr;
    HumanoidPoseDriver& driver = model.AddComponent<HumanoidPoseDriver>();
};

TEST_F(PoseDriverTest, WritesThePoseOnTopOfTheRestPoseEveryFrame) {
    animator->SetBool(Animator::StringToHash("Is Sleeping"), true);
    engine.Run(30);
    EXPECT_NEAR(glm::length(body.transform.LocalPosition() - Vector3(0.0f, 0.45f, 0.0f)), 0.0f, 0.02f)
        << "offsets are small and relative to the rest position";
    const Vector3 up = body.transform.LocalRotation() * math::Up;
    EXPECT_NEAR(up.y, 0.0f, 1e-3f) << "lying: the body's up axis is level";

    animator->SetBool(Animator::StringToHash("Is Sleeping"), false);
    animator->SetFloat(Animator::StringToHash("Speed"), 1.0f);
    engine.Run(25);
    const Quaternion rest = math::Euler(0.0f, 10.0f, 0.0f);
    // Rest comes first in the product, so the pose turns the limb about its own resting axes.
    const Quaternion expected = rest * math::Euler(driver.Poser().Pose()[L::LeftLeg].euler);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot above
    // 0.9999 means the two differ by less than about 1.6 degrees.
    EXPECT_GT(std::fabs(glm::dot(leg.transform.LocalRotation(), expected)), 0.9999f);
    EXPECT_GT(std::fabs(driver.Poser().Pose()[L::LeftLeg].euler.x), 1.0f);

    // No frame runs after this, so disabling must itself restore the rest rotation.
    driver.SetEnabled(false);
    EXPECT_GT(std::fabs(glm::dot(leg.transform.LocalRotation(), rest)), 0.9999f) << "handed back at rest";
}

// The driver reads the parameters again only when something it reads from changed: a write, a rebound id,
// another animator or another controller must each show in the pose.
TEST_F(PoseDriverTest, FollowsEveryChangeOfWhatItReads) {
    const auto sleeping = Animator::StringToHash("Is Sleeping");
    // Sixty frames give the blend time to finish, so the weight ends near 1 or near 0 and the wide
    // 0.9 and 0.1 limits suffice.
    auto sleepWeightAfter = [&](int frames) {
        engine.Run(frames);
        return driver.Poser().Weight(HumanoidLayer::Sleep);
    };
    animator->SetBool(sleeping, true);
    ASSERT_GT(sleepWeightAfter(60), 0.9f);

    driver.parameterIds.sleeping = 0;
    EXPECT_LT(sleepWeightAfter(60), 0.1f) << "an unbound id leaves the input at its default";
    driver.parameterIds.sleeping = sleeping;
    EXPECT_GT(sleepWeightAfter(60), 0.9f) << "bound again, the value already written counts";

    auto controller = std::make_shared<AnimatorController>();
    controller->AddBool("Is Sleeping");
    GameObject& other = engine.GetScene().CreateGameObject("Other");
    driver.animator = &other.AddComponent<Animator>(controller);
    EXPECT_LT(sleepWeightAfter(60), 0.1f) << "another animator, still at its defaults";

    driver.animator = animator;
    EXPECT_GT(sleepWeightAfter(60), 0.9f);
    // The driver's animator pointer stays the same here; only the controller behind it changes,
    // and the true written earlier is lost with the old one.
    animator->SetController(controller);
    EXPECT_LT(sleepWeightAfter(60), 0.1f) << "a new controller starts at its defaults";
}

// A standing rig's legs hold still, so the driver leaves them as they are; a limb that something else moved
// or turned in between is posed again at the next frame.
TEST_F(PoseDriverTest, PosesALimbAgainThatSomethingElseMoved) {
    engine.Run(60);
    const Quaternion rest = math::Euler(0.0f, 10.0f, 0.0f);
    // Exactly zero, not just near it: the leg's pose is unchanged from frame to frame, so only the
    // outside move can cause the rewrite.
    ASSERT_EQ(driver.Poser().Pose()[L::LeftLeg].euler, Vector3(0.0f));
    ASSERT_GT(std::fabs(glm::dot(leg.transform.LocalRotation(), rest)), 0.9999f);
    leg.transform.SetLocalRotation(math::Euler(30.0f, 0.0f, 0.0f));
    leg.transform.SetLocalPosition({0.5f, 0.5f, 0.5f});
    engine.Frame(1.0f / 60.0f);
    EXPECT_GT(std::fabs(glm::dot(leg.transform.LocalRotation(), rest)), 0.9999f);
    EXPECT_EQ(leg.transform.LocalPosition(), Vector3(-0.1f, 0.0f, 0.0f));
}

TEST_F(PoseDriverTest, StandsWithoutAnAnimatorAndSkipsLimbsThatAreGone) {
    // The fixture's animator and leg refer to destroyed objects from here on, so the checks go
    // only through the driver and the body.
    engine.GetScene().Destroy(*animator);
    engine.GetScene().Destroy(leg);
    engine.Run(10);
    EXPECT_FALSE(driver.Limb(L::LeftLeg));
    EXPECT_FLOAT_EQ(driver.Poser().Weight(HumanoidLayer::Sleep), 0.0f);
    EXPECT_NEAR(body.transform.LocalPosition().y, 0.45f, 0.02f);
}

}  // namespace
}  // namespace engine
