// The shared primitive humanoid: its parts and proportions, and its animation wired from facade to limbs.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "game/player/HumanoidRig.h"
#include "game/player/PrimitiveLook.h"

namespace game {
namespace {

using engine::Vector3;

// Holds just an empty scene; each test builds its own humanoid, either directly on an object or
// from the prefab.
class HumanoidRigTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
};

// Builds with proportions set by the test and compares world positions, so a wrong offset or a
// wrong parent both show.
TEST_F(HumanoidRigTest, PartsSitWhereTheProportionsPutThem) {
    HumanoidProportions p;
    p.hipHeight = 0.6f;
    p.bodySize = {0.5f, 0.7f, 0.3f};
    p.armLength = 0.5f;
    p.withBackpack = true;
    engine::GameObject& root = scene.CreateGameObject("Player");
    // Standing away from the origin keeps world and local coordinates apart. At the origin, a part
    // placed in the wrong space could pass unnoticed.
    root.transform.SetPosition({3.0f, 0.0f, -2.0f});
    const HumanoidRig rig = HumanoidRig::Build(root, p);

    ASSERT_TRUE(rig.body && rig.head && rig.leftArm && rig.rightArm && rig.leftLeg && rig.rightLeg && rig.backpack);
    EXPECT_EQ(rig.body->transform.Parent(), &root.transform);
    EXPECT_EQ(rig.leftLeg->transform.Parent(), &rig.body->transform) << "limbs follow the body when it lies down";

    EXPECT_NEAR(rig.body->transform.Position().y, 0.6f, 1e-5f);
    // The body's origin is at the hip, so the head sits at hip height plus body height plus neck
    // gap: 1.3 and the gap.
    EXPECT_NEAR(rig.head->transform.Position().y, 0.6f + 0.7f + p.neckGap, 1e-5f);
    EXPECT_LT(rig.leftArm->transform.Position().x, 3.0f);
    EXPECT_GT(rig.rightArm->transform.Position().x, 3.0f);
    EXPECT_GT(rig.leftArm->transform.Position().x - 3.0f, -0.5f);

    // The feet touch the floor: the leg's primitive reaches from the hip down to y = 0.
    engine::Transform* legMesh = rig.leftLeg->transform.Find("Mesh");
    ASSERT_NE(legMesh, nullptr);
    // Centre minus half the height gives the lower end. Local scale can stand for the height
    // because the primitive is one unit tall before scaling.
    EXPECT_NEAR(legMesh->Position().y - legMesh->LocalScale().y * 0.5f, 0.0f, 1e-5f);
    EXPECT_NE(legMesh->gameObject.GetComponent<PrimitiveLook>(), nullptr);

    EXPECT_LT(rig.backpack->transform.Position().z, -2.0f) << "the backpack is on the back (-z)";
    EXPECT_EQ(rig.animation->backpackModel, rig.backpack.Get());
    rig.animation->SetBackpackVisibility(false);
    EXPECT_FALSE(rig.backpack->ActiveSelf());

    // Default proportions carry no backpack, so both the rig's reference and the facade's must
    // stay empty.
    const HumanoidRig plain = HumanoidRig::Build(scene.CreateGameObject("Customer"));
    EXPECT_FALSE(plain.backpack);
    EXPECT_FALSE(plain.animation->backpackModel);
}

// Each case spoils one field of otherwise default proportions: a zero, a negative, a NaN and a
// zero on an optional part. NaN needs its own case because it fails every ordered comparison, so a
// plain test for less than or equal to zero lets it through.
TEST_F(HumanoidRigTest, RefusesProportionsThatDrawNothing) {
    struct Case {
        // Also the text that the exception's message must begin with, so the caller learns which
        // field was wrong.
        const char* field;
        void (*spoil)(HumanoidProportions&);
    } cases[] = {
        {"hipHeight", [](HumanoidProportions& p) { p.hipHeight = 0.0f; }},
        {"bodySize.y", [](HumanoidProportions& p) { p.bodySize.y = -1.0f; }},
        {"armLength", [](HumanoidProportions& p) { p.armLength = std::nanf(""); }},
        {"backpackSize.z",
         [](HumanoidProportions& p) {
             // Switched on because the defaults have no backpack, and its size would then have
             // nothing to describe.
             p.withBackpack = true;
             p.backpackSize.z = 0.0f;
         }},
    };
    for (const Case& c : cases) {
        HumanoidProportions p;
        c.spoil(p);
        engine::GameObject& root = scene.CreateGameObject("Bad");
        try {
            HumanoidRig::Build(root, p);
            ADD_FAILURE() << c.field << " was accepted";
        } catch (const std::out_of_range& e) {
            // A reverse search that may start no later than position 0 finds the name only at the
            // very beginning of the message.
            EXPECT_EQ(std::string(e.what()).rfind(c.field, 0), 0u) << e.what();
        }
        // The proportions must be checked before the first child or component is made, or a
        // refused build would leave parts on the caller's object.
        EXPECT_EQ(root.transform.ChildCount(), 0) << "nothing half built";
        EXPECT_EQ(root.GetComponent<HumanAnimation>(), nullptr);
    }
}

TEST_F(HumanoidRigTest, ThePrefabsFacadeMovesTheLimbs) {
    const engine::PrefabRef prefab = MakeHumanoidPrefab("Customer");
    engine::GameObject& copy = scene.Instantiate(*prefab);
    const HumanoidRig rig = HumanoidRig::Find(copy);
    ASSERT_TRUE(rig.animation && rig.animator && rig.poseDriver && rig.leftLeg);
    // The copy's facade must drive the copy's own animator; a reference still pointing into the
    // template would move nothing here.
    EXPECT_EQ(rig.animation->controller, rig.animator.Get());

    const engine::Quaternion rest = rig.leftLeg->transform.LocalRotation();
    rig.animation->SetSqrSpeed(1.0f);
    engine.Run(25);  // well away from a whole half cycle, where the legs pass the vertical
    // For unit quaternions the dot product is the cosine of half the angle between them, so below
    // 0.999 means a swing of more than about 5 degrees. The absolute value is needed because a
    // quaternion and its negative are the same rotation.
    EXPECT_LT(std::fabs(glm::dot(rig.leftLeg->transform.LocalRotation(), rest)), 0.999f) << "walking swings the legs";

    rig.animation->SetSqrSpeed(0.0f);
    rig.animation->SetIsSleeping(true);
    rig.animation->SetSleepingNum(1);
    // Half a second lets the pose change from walking to lying before it is measured.
    engine.Run(30);
    const Vector3 bodyUp = rig.body->transform.Rotation() * engine::math::Up;
    EXPECT_NEAR(bodyUp.y, 0.0f, 1e-3f) << "lying on the bed";
    // The arm hangs along its own negative up axis, so this is the direction from shoulder to hand
    // in world space.
    const Vector3 armDown = rig.leftArm->transform.Rotation() * -engine::math::Up;
    EXPECT_LT(armDown.z, -0.5f) << "variant 1 has the hands behind the head";
}

}  // namespace
}  // namespace game
