// The human animation facade: parameter ids, setters, the speed filter, tree shaking and the model objects.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/player/HumanAnimation.h"
#include "game/player/HumanoidRig.h"

namespace game {
namespace {

using engine::Animator;
using engine::AnimatorParameterType;

// Puts the facade and an animator with the shared controller on one model and joins them by hand.
// Tests call the facade and read the result back from the animator.
class HumanAnimationTest : public ::testing::Test {
protected:
    // The body runs after all members are initialised, so both references are bound here even
    // though they are declared further down.
    HumanAnimationTest() { animation.controller = &animator; }
    // Reads the parameter from the animator and not from the facade, so it reports what the
    // controller would act on.
    bool Shaking() const { return animator.GetBool(HumanAnimation::IsShakingTreeHash); }

    engine::Engine engine;
    engine::GameObject& model = engine.GetScene().CreateGameObject("Customer");
    Animator& animator = model.AddComponent<Animator>(HumanAnimatorController());
    HumanAnimation& animation = model.AddComponent<HumanAnimation>();
};

// Compares each id constant with the hash of its parameter name and with the controller's own
// entry. A renamed parameter or a changed type would otherwise show up just as an animation that
// does not play.
TEST(HumanAnimationIds, AreTheHashesOfTheControllerParameters) {
    struct Row {
        std::int32_t id;
        const char* name;
        AnimatorParameterType kind;
    } rows[] = {
        {HumanAnimation::SpeedHash, "Speed", AnimatorParameterType::Float},
        {HumanAnimation::WalkingSpeedMultiplierHash, "Walking Speed Multiplier", AnimatorParameterType::Float},
        {HumanAnimation::IsMowingHash, "Is Mowing", AnimatorParameterType::Bool},
        {HumanAnimation::IsSowingHash, "Is Sowing", AnimatorParameterType::Bool},
        {HumanAnimation::IsShakingTreeHash, "Is Shaking Tree", AnimatorParameterType::Bool},
        {HumanAnimation::IsClimbHash, "Is Climb", AnimatorParameterType::Bool},
        {HumanAnimation::ClimbSpeedHash, "ClimbSpeed", AnimatorParameterType::Float},
        {HumanAnimation::IsJumpHash, "Is Jump", AnimatorParameterType::Bool},
        {HumanAnimation::IsItemHash, "Is Item", AnimatorParameterType::Bool},
        {HumanAnimation::IsSleepingHash, "Is Sleeping", AnimatorParameterType::Bool},
        {HumanAnimation::SleepingNumHash, "Sleeping Num", AnimatorParameterType::Int},
        {HumanAnimation::IsAngryHash, "Is Angry", AnimatorParameterType::Bool},
        {HumanAnimation::IsStumbleHash, "Is Stumble", AnimatorParameterType::Bool},
        {HumanAnimation::StumbleNumHash, "Stumble Num", AnimatorParameterType::Int},
        {HumanAnimation::IsVipHash, "Is Vip", AnimatorParameterType::Bool},
        {HumanAnimation::IsTipHash, "Is Tip", AnimatorParameterType::Bool},
        {HumanAnimation::IsVipAngryHash, "Is Vip Angry", AnimatorParameterType::Bool},
        {HumanAnimation::IsVipIdleHash, "Is Vip Idle", AnimatorParameterType::Bool},
    };
    // Gathers the ids so that two names sharing a hash, or a row entered twice, make the set
    // smaller than the table.
    std::set<std::int32_t> distinct;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.id, Animator::StringToHash(r.name));
        const engine::AnimatorParameter* p = HumanAnimatorController()->Find(r.id);
        // Has to be an assertion that ends the test, because the lines below dereference the
        // result.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, r.name);
        EXPECT_EQ(p->type, r.kind);
        distinct.insert(r.id);
    }
    EXPECT_EQ(distinct.size(), std::size(rows));
    // The check in the other direction: with equal counts and distinct ids, the controller cannot
    // hold a parameter that this table leaves out.
    EXPECT_EQ(HumanAnimatorController()->parameters.size(), std::size(rows));
}

// Covers 16 of the 18 parameters. Speed and Is Shaking Tree are missing on purpose, because their
// values pass through a filter and a timer and have tests of their own below.
TEST_F(HumanAnimationTest, EachSetterWritesItsParameter) {
    struct Row {
        const char* name;
        // Calls one setter with a value that differs from the parameter's default; the check
        // before the call depends on that difference.
        std::function<void(HumanAnimation&)> set;
        // Reads the parameter back by id and by kind. Exact float comparison works here because
        // the value is stored and returned without arithmetic.
        std::function<bool(const Animator&)> written;
    } rows[] = {
        {"Walking Speed Multiplier", [](auto& a) { a.SetWalkingSpeedMultiplier(1.5f); },
         [](auto& m) { return m.GetFloat(HumanAnimation::WalkingSpeedMultiplierHash) == 1.5f; }},
        {"Is Mowing", [](auto& a) { a.SetIsMowing(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsMowingHash); }},
        {"Is Sowing", [](auto& a) { a.SetIsSowing(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsSowingHash); }},
        {"Is Climb", [](auto& a) { a.SetIsClimb(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsClimbHash); }},
        {"ClimbSpeed", [](auto& a) { a.SetClimbSpeed(-1.0f); },
         [](auto& m) { return m.GetFloat(HumanAnimation::ClimbSpeedHash) == -1.0f; }},
        {"Is Jump", [](auto& a) { a.SetIsJump(true); }, [](auto& m) { return m.GetBool(HumanAnimation::IsJumpHash); }},
        {"Is Item", [](auto& a) { a.SetIsItem(true); }, [](auto& m) { return m.GetBool(HumanAnimation::IsItemHash); }},
        {"Is Sleeping", [](auto& a) { a.SetIsSleeping(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsSleepingHash); }},
        {"Sleeping Num", [](auto& a) { a.SetSleepingNum(2); },
         [](auto& m) { return m.GetInteger(HumanAnimation::SleepingNumHash) == 2; }},
        {"Is Angry", [](auto& a) { a.SetIsAngry(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsAngryHash); }},
        {"Is Stumble", [](auto& a) { a.SetIsStumble(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsStumbleHash); }},
        {"Stumble Num", [](auto& a) { a.SetStumbleNum(3); },
         [](auto& m) { return m.GetInteger(HumanAnimation::StumbleNumHash) == 3; }},
        {"Is Vip", [](auto& a) { a.SetIsVip(true); }, [](auto& m) { return m.GetBool(HumanAnimation::IsVipHash); }},
        {"Is Tip", [](auto& a) { a.SetIsTip(true); }, [](auto& m) { return m.GetBool(HumanAnimation::IsTipHash); }},
        {"Is Vip Angry", [](auto& a) { a.SetIsVipAngry(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsVipAngryHash); }},
        {"Is Vip Idle", [](auto& a) { a.SetIsVipIdle(true); },
         [](auto& m) { return m.GetBool(HumanAnimation::IsVipIdleHash); }},
    };
    // Opened before the loop so that it collects the warnings of all rows; the count is checked
    // once at the end.
    engine::LogCapture log;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Setting the controller again puts the parameters back to their defaults, so no row can
        // pass on a value left by the one before.
        animator.SetController(HumanAnimatorController());
        // Without this check a setter that wrote nothing could pass, if the parameter already held
        // the expected value.
        EXPECT_FALSE(r.written(animator));
        r.set(animation);
        EXPECT_TRUE(r.written(animator));
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "every setter addresses its parameter with its kind";
}

// SetSqrSpeed takes the square of the speed and writes its root to Speed, but skips the write when
// the square is close enough to the last one sent.
TEST_F(HumanAnimationTest, SpeedIsSentOnlyWhenTheSquaredSpeedChanges) {
    // Tells whether the animator was written to since the previous call. The lambda is mutable
    // because it keeps the last revision seen, so each call starts a new interval.
    auto sent = [this, revision = animator.Revision()]() mutable {
        const bool changed = animator.Revision() != revision;
        revision = animator.Revision();
        return changed;
    };
    animation.SetSqrSpeed(0.0f);
    EXPECT_FALSE(sent()) << "0 is what was last sent at the start";

    animation.SetSqrSpeed(4.0f);
    EXPECT_TRUE(sent());
    // The square root of 4, which shows that the parameter holds the plain speed and not its
    // square.
    EXPECT_FLOAT_EQ(animator.GetFloat(HumanAnimation::SpeedHash), 2.0f);

    // As a float this lies two representable steps above 4, so the filter must use a tolerance and
    // not plain equality.
    animation.SetSqrSpeed(4.000001f);
    EXPECT_FALSE(sent());

    animation.SetSqrSpeed(0.0f);
    EXPECT_TRUE(sent());
    EXPECT_FLOAT_EQ(animator.GetFloat(HumanAnimation::SpeedHash), 0.0f);

    // Near a standstill the tolerance is tiny, so a creeping model still gets its speed.
    animation.SetSqrSpeed(1e-12f);
    // The step skipped above was about 1e-6 wide, far more than 1e-12. A fixed tolerance large
    // enough for that one would swallow this one, so the tolerance has to scale with the values.
    EXPECT_TRUE(sent());
    EXPECT_FLOAT_EQ(animator.GetFloat(HumanAnimation::SpeedHash), 1e-6f);
}

// Run without a step length advances a sixtieth of a second per frame, so 120 frames are 2.0 s and
// 12 more make 2.2 s, on either side of the stop at 2.1 s.
TEST_F(HumanAnimationTest, TreeShakingStopsByItselfAndARestartExtendsIt) {
    animation.StartShakingTree();
    engine.Run(120);  // 2.0 s
    EXPECT_TRUE(Shaking());
    engine.Run(12);  // 2.2 s
    EXPECT_FALSE(Shaking()) << "one start shakes for 2.1 s";

    animation.StartShakingTree();  // t = 2.2
    engine.Run(60);                // t = 3.2
    animation.StartShakingTree();
    engine.Run(120);  // t = 5.2: 2.1 s after the first start of this pair would have stopped it at 4.3
    EXPECT_TRUE(Shaking());
    // The second start at 3.2 moved the stop to 5.3, so at 5.2 one must still be pending.
    EXPECT_TRUE(animation.IsShakingTreeStopPending());
    // Passes the moved stop at 5.3; the pending flag has to clear together with the parameter.
    engine.Run(12);  // t = 5.4
    EXPECT_FALSE(Shaking());
    EXPECT_FALSE(animation.IsShakingTreeStopPending());

    animation.StartShakingTree();
    // No frame runs between start and stop, so the stop must write the parameter itself and not
    // wait for an update.
    animation.StopShakingTree();
    EXPECT_FALSE(Shaking()) << "an explicit stop ends it at once";
}

TEST_F(HumanAnimationTest, DeactivatingTheModelDoesNotLeaveItShaking) {
    animation.StartShakingTree();
    engine.Run(30);
    model.SetActive(false);
    // Checked before the next frame: the deactivation itself has to clear the parameter and drop
    // the pending stop. A stop that was merely lost would leave the model shaking once it is shown
    // again.
    EXPECT_FALSE(Shaking());
    EXPECT_FALSE(animation.IsShakingTreeStopPending());
    model.SetActive(true);
    // A few frames after showing the model again, to see that the interrupted shake does not
    // resume.
    engine.Run(10);
    EXPECT_FALSE(Shaking());

    // Nor does a start while the model is hidden.
    model.SetActive(false);
    // The start is made while hidden but checked after showing the model, so it must have been
    // dropped and not put off.
    animation.StartShakingTree();
    model.SetActive(true);
    EXPECT_FALSE(Shaking());

    // Disabling just the facade leaves the pending stop to do its work.
    animation.StartShakingTree();
    animation.SetEnabled(false);
    EXPECT_TRUE(Shaking());
    // 130 frames are about 2.17 s, just past the 2.1 s after which the stop is due.
    engine.Run(130);
    EXPECT_FALSE(Shaking());
}

// The facade's controller is left unset here. Parameter setters must then do nothing and log no
// warning, while the calls that switch objects on and off still have to work.
TEST(HumanAnimationWithoutAnimator, IgnoresParametersButSwitchesTheModelObjects) {
    engine::Engine engine;
    engine::LogCapture log;
    engine::Scene& scene = engine.GetScene();
    engine::GameObject& model = scene.CreateGameObject("Assistant");
    auto& animation = model.AddComponent<HumanAnimation>();
    engine::GameObject& hat = scene.CreateGameObject("Straw hat", &model.transform);
    engine::GameObject& cap = scene.CreateGameObject("Cap", &model.transform);
    engine::GameObject& gone = scene.CreateGameObject("Gone", &model.transform);
    engine::GameObject& backpack = scene.CreateGameObject("Backpack", &model.transform);
    // The list gets a live object, one that is destroyed below and a null entry, so switching has
    // to skip the last two and still reach the first.
    animation.objectsShownInsideGarden = {&hat, &gone, nullptr};
    animation.objectsHiddenInsideGarden = {&cap};
    animation.backpackModel = &backpack;
    // Destroyed after it was listed, so the facade is left holding a reference to an object that
    // is gone.
    scene.Destroy(gone);

    animation.SetSqrSpeed(4.0f);
    animation.SetIsItem(true);
    animation.SetSleepingNum(1);
    animation.StartShakingTree();
    // With no animator there is nothing to stop later, so the start must not schedule a stop
    // either.
    EXPECT_FALSE(animation.IsShakingTreeStopPending());
    engine.Run(3);

    // The two lists work in opposition: false hides the hat and shows the cap, true does the
    // reverse.
    animation.SetIsStayingInGarden(false);
    EXPECT_FALSE(hat.ActiveSelf());
    EXPECT_TRUE(cap.ActiveSelf());
    animation.SetIsStayingInGarden(true);
    EXPECT_TRUE(hat.ActiveSelf());
    EXPECT_FALSE(cap.ActiveSelf());

    animation.SetBackpackVisibility(false);
    EXPECT_FALSE(backpack.ActiveSelf());
    animation.SetBackpackVisibility(true);
    EXPECT_TRUE(backpack.ActiveSelf());
    // An unset backpack is allowed, as for a model built without one; the next call must simply do
    // nothing.
    animation.backpackModel = nullptr;
    animation.SetBackpackVisibility(false);

    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace game
