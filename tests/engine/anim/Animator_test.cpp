// Animator parameters: ids, defaults, and what happens to writes and reads that miss.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// One animator on a controller with a float, an int and a bool parameter. The members depend on
// their declaration order: the engine must exist before the model, and the model before its
// animator.
class AnimatorTest : public ::testing::Test {
protected:
    // Builds a new controller on each call, so a test can swap in a second one with the same
    // contents. The defaults are all nonzero, which tells a default apart from the zero or false
    // of a failed read.
    static AnimatorControllerRef Controller() {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Test";
        c->AddFloat("Speed", 0.5f).AddInt("Sleeping Num", 2).AddBool("Is Item", true);
        return c;
    }
    Engine engine;
    GameObject& model = engine.GetScene().CreateGameObject("Model");
    Animator& animator = model.AddComponent<Animator>(Controller());
    const std::int32_t speed = Animator::StringToHash("Speed");
    const std::int32_t sleepingNum = Animator::StringToHash("Sleeping Num");
    const std::int32_t isItem = Animator::StringToHash("Is Item");
};

// The first number is checked while compiling, which also holds StringToHash to being usable in
// constant expressions; the second is checked at run time.
TEST(AnimatorIds, AreFixedValuesOfTheName) {
    // Saved animation data and other builds address parameters by these numbers, so they must never move.
    static_assert(Animator::StringToHash("Speed") == 174817312);
    EXPECT_EQ(Animator::StringToHash("Is Item"), 692512584);
    // A trailing space is part of the name and must give another id.
    EXPECT_NE(Animator::StringToHash("Is Vip"), Animator::StringToHash("Is Vip "));
}

TEST_F(AnimatorTest, StartsAtTheControllerDefaultsAndKeepsWhatIsSet) {
    EXPECT_FLOAT_EQ(animator.GetFloat(speed), 0.5f);
    EXPECT_EQ(animator.GetInteger(sleepingNum), 2);
    EXPECT_TRUE(animator.GetBool(isItem));

    animator.SetFloat(speed, 2.0f);
    animator.SetInteger(sleepingNum, -1);
    animator.SetBool(isItem, false);
    EXPECT_FLOAT_EQ(animator.GetFloat(speed), 2.0f);
    EXPECT_EQ(animator.GetInteger(sleepingNum), -1);
    EXPECT_FALSE(animator.GetBool(isItem));
    EXPECT_EQ(animator.ParameterType(sleepingNum), AnimatorParameterType::Int);

    // Same names and types as before, yet the 2.0 set above must not carry over.
    animator.SetController(Controller());
    EXPECT_FLOAT_EQ(animator.GetFloat(speed), 0.5f) << "a new controller starts from its defaults";
}

TEST_F(AnimatorTest, UnknownIdsChangeNothingAndAreWarnedAboutOnce) {
    LogCapture log;
    const std::int32_t unknown = Animator::StringToHash("Is Flying");
    // Taken before the writes, so the later comparison shows that a refused write does not count
    // as a change.
    const auto revision = animator.Revision();
    animator.SetBool(unknown, true);
    animator.SetBool(unknown, true);
    EXPECT_FALSE(animator.GetBool(unknown));
    EXPECT_FALSE(animator.HasParameter(unknown));
    EXPECT_EQ(animator.Revision(), revision);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "a per-frame setter must not flood the log";
    // An unknown id has no name to report, so the warning must give the number and the object it
    // happened on.
    EXPECT_TRUE(log.Contains(std::to_string(unknown)));
    EXPECT_TRUE(log.Contains("Model"));
}

TEST_F(AnimatorTest, WritesAndReadsOfTheWrongKindAreRefused) {
    LogCapture log;
    const auto revision = animator.Revision();
    // Each value differs from the default it aims at (7 against 2, 0 against true), so a write
    // that was converted and accepted would show in the reads below.
    animator.SetBool(speed, true);
    animator.SetFloat(sleepingNum, 7.0f);
    animator.SetInteger(isItem, 0);
    EXPECT_EQ(animator.Revision(), revision);
    EXPECT_FLOAT_EQ(animator.GetFloat(speed), 0.5f);
    EXPECT_EQ(animator.GetInteger(sleepingNum), 2);
    EXPECT_TRUE(animator.GetBool(isItem));
    EXPECT_TRUE(log.Contains("'Speed' is float, not bool"));
    EXPECT_TRUE(log.Contains("'Sleeping Num' is int, not float"));

    // Drops the write warnings, so the next match can only come from the read.
    log.Clear();
    EXPECT_EQ(animator.GetInteger(speed), 0);
    EXPECT_TRUE(log.Contains("'Speed' is float, not int"));
}

TEST(AnimatorWithoutController, AcceptsEverythingAndReadsDefaults) {
    Engine engine;
    LogCapture log;
    auto& animator = engine.GetScene().CreateGameObject("Bare").AddComponent<Animator>();
    animator.SetFloat(Animator::StringToHash("Speed"), 1.0f);
    // The 1.0 just written is not kept: without a controller there is no parameter to hold it.
    EXPECT_FLOAT_EQ(animator.GetFloat(Animator::StringToHash("Speed")), 0.0f);
    EXPECT_EQ(animator.ParameterCount(), 0);
}

TEST(AnimatorControllerData, RefusesADuplicateName) {
    AnimatorController c;
    c.name = "Human";
    c.AddBool("Is Item");
    try {
        c.AddFloat("Is Item");
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // sees only what AddFloat throws.
        FAIL() << "a duplicate was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'Is Item'"), std::string::npos) << e.what();
    }
    // The refused parameter must not be left behind in the list.
    EXPECT_EQ(c.parameters.size(), 1u);
}

}  // namespace
}  // namespace engine
