// Building the primitive humanoid: pivots at the joints, a scaled primitive under each, wired to the animation.
#include "game/player/HumanoidRig.h"

#include <string_view>

#include "engine/core/Errors.h"
#include "engine/scene/Scene.h"
#include "game/player/PrimitiveLook.h"

namespace game {

using engine::GameObject;
using engine::HumanoidLimb;
using engine::Vector3;
using engine::Vector4;

namespace {

void RequirePositive(float value, std::string_view field) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negative values.
    if (!(value > 0.0f))
        engine::ThrowArgumentOutOfRange(std::string(field), "must be above 0, was " + std::to_string(value));
}

// Checks the axes in turn and extends the field name, so a flat torso is reported as "bodySize.y"
// rather than just "bodySize".
void RequirePositive(const Vector3& value, std::string_view field) {
    RequirePositive(value.x, std::string(field) + ".x");
    RequirePositive(value.y, std::string(field) + ".y");
    RequirePositive(value.z, std::string(field) + ".z");
}

GameObject& Pivot(GameObject& parent, std::string name, const Vector3& localPosition) {
    GameObject& o = parent.GetScene().CreateGameObject(std::move(name), &parent.transform);
    o.transform.SetLocalPosition(localPosition);
    return o;
}

// The visible part sits under its pivot so that the pivot's scale stays 1 and rotations happen at the joint.
GameObject& Mesh(GameObject& pivot, PrimitiveLook::Shape shape, const Vector4& colour, const Vector3& centre,
                 const Vector3& size) {
    GameObject& m = pivot.GetScene().CreateGameObject("Mesh", &pivot.transform);
    m.transform.SetLocalPosition(centre);
    m.transform.SetLocalScale(size);
    m.AddComponent<PrimitiveLook>(shape, colour);
    return m;
}

// Passes a null parent through as null, which lets Find chain its lookups without testing each
// step.
GameObject* Child(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform.Find(name);
    return t ? &t->gameObject : nullptr;
}

}  // namespace

const engine::AnimatorControllerRef& HumanAnimatorController() {
    // Built on the first call and kept for the life of the program, so every humanoid shares one
    // controller definition while having its own Animator component.
    static const engine::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "Human";
        // These names must be spelled exactly like the strings hashed in HumanAnimation, because
        // the setters there address parameters by hash alone. A parameter added in one place needs
        // adding in the other.
        c->AddFloat("Speed")
            .AddFloat("Walking Speed Multiplier", 1.0f)
            .AddBool("Is Mowing")
            .AddBool("Is Sowing")
            .AddBool("Is Shaking Tree")
            .AddBool("Is Climb")
            .AddFloat("ClimbSpeed")
            .AddBool("Is Jump")
            .AddBool("Is Item")
            .AddBool("Is Sleeping")
            .AddInt("Sleeping Num")
            .AddBool("Is Angry")
            .AddBool("Is Stumble")
            .AddInt("Stumble Num")
            .AddBool("Is Vip")
            .AddBool("Is Tip")
            .AddBool("Is Vip Angry")
            .AddBool("Is Vip Idle");
        return engine::AnimatorControllerRef(std::move(c));
    }();
    return controller;
}

// Connects the pose driver to the same ids the HumanAnimation setters write, so a value set there
// reaches the limbs through the animator. Some inputs go by another name here: carrying, for
// example, reads "Is Item".
engine::HumanoidParameterIds HumanPoseParameterIds() {
    engine::HumanoidParameterIds ids;
    ids.speed = HumanAnimation::SpeedHash;
    ids.walkingSpeedMultiplier = HumanAnimation::WalkingSpeedMultiplierHash;
    ids.carrying = HumanAnimation::IsItemHash;
    ids.sleeping = HumanAnimation::IsSleepingHash;
    ids.sleepingVariant = HumanAnimation::SleepingNumHash;
    ids.stumbling = HumanAnimation::IsStumbleHash;
    ids.stumbleVariant = HumanAnimation::StumbleNumHash;
    ids.climbing = HumanAnimation::IsClimbHash;
    ids.climbSpeed = HumanAnimation::ClimbSpeedHash;
    ids.jumping = HumanAnimation::IsJumpHash;
    ids.mowing = HumanAnimation::IsMowingHash;
    ids.sowing = HumanAnimation::IsSowingHash;
    ids.shakingTree = HumanAnimation::IsShakingTreeHash;
    ids.angry = HumanAnimation::IsAngryHash;
    ids.vip = HumanAnimation::IsVipHash;
    ids.vipIdle = HumanAnimation::IsVipIdleHash;
    ids.vipAngry = HumanAnimation::IsVipAngryHash;
    ids.tip = HumanAnimation::IsTipHash;
    return ids;
}

// All size checks come before the first object is created, so a refused size leaves the root
// untouched. The neck gap and leg spacing are not checked, and the backpack size only counts when
// a backpack is wanted.
HumanoidRig HumanoidRig::Build(GameObject& root, const HumanoidProportions& p) {
    RequirePositive(p.hipHeight, "hipHeight");
    RequirePositive(p.bodySize, "bodySize");
    RequirePositive(p.headSize, "headSize");
    RequirePositive(p.armLength, "armLength");
    RequirePositive(p.armThickness, "armThickness");
    RequirePositive(p.legThickness, "legThickness");
    if (p.withBackpack) RequirePositive(p.backpackSize, "backpackSize");

    using Shape = PrimitiveLook::Shape;
    engine::Scene& scene = root.GetScene();
    // Wire everything before anything wakes, so the driver's first frame already sees its limbs.
    scene.BeginConstruction();

    HumanoidRig rig;
    rig.root = &root;

    // The hip pivot stands one leg length above the root, which puts the feet at the root's
    // origin. The torso mesh is raised by half its height to rest on the pivot: by default it
    // spans 0.45 to 0.93.
    GameObject& body = Pivot(root, "Body", {0.0f, p.hipHeight, 0.0f});
    Mesh(body, Shape::RoundedBox, p.shirtColour, {0.0f, p.bodySize.y * 0.5f, 0.0f}, p.bodySize);

    // With the defaults the head pivot is 0.48 + 0.02 = 0.50 above the hips, so the head runs from
    // 0.95 to 1.29 above the root.
    GameObject& head = Pivot(body, "Head", {0.0f, p.bodySize.y + p.neckGap, 0.0f});
    Mesh(head, Shape::Sphere, p.skinColour, {0.0f, p.headSize * 0.5f, 0.0f}, Vector3(p.headSize));

    // Arms hang from the shoulders, just outside the torso; the model faces +z with its right along +x.
    const float shoulderX = p.bodySize.x * 0.5f + p.armThickness * 0.5f;
    // Half a thickness below the torso's top, so that the arm's upper end is level with it: 0.48 -
    // 0.055 = 0.425 by default.
    const float shoulderY = p.bodySize.y - p.armThickness * 0.5f;
    // The arm reaches half a thickness above its pivot, placing the joint inside the rounded end.
    // By default the centre is at -(0.21 - 0.055) = -0.155, and the arm spans +0.055 to -0.365
    // around the shoulder.
    const Vector3 armCentre{0.0f, -(p.armLength * 0.5f - p.armThickness * 0.5f), 0.0f};
    const Vector3 armSize{p.armThickness, p.armLength, p.armThickness};
    GameObject& leftArm = Pivot(body, "LeftArm", {-shoulderX, shoulderY, 0.0f});
    Mesh(leftArm, Shape::Capsule, p.shirtColour, armCentre, armSize);
    GameObject& rightArm = Pivot(body, "RightArm", {shoulderX, shoulderY, 0.0f});
    Mesh(rightArm, Shape::Capsule, p.shirtColour, armCentre, armSize);

    // Legs hang their full length below the hip pivot, so their centre is half of it down. They
    // are children of the body, and therefore move with it when it is posed.
    const Vector3 legCentre{0.0f, -p.hipHeight * 0.5f, 0.0f};
    const Vector3 legSize{p.legThickness, p.hipHeight, p.legThickness};
    GameObject& leftLeg = Pivot(body, "LeftLeg", {-p.legSpacing, 0.0f, 0.0f});
    Mesh(leftLeg, Shape::Capsule, p.trousersColour, legCentre, legSize);
    GameObject& rightLeg = Pivot(body, "RightLeg", {p.legSpacing, 0.0f, 0.0f});
    Mesh(rightLeg, Shape::Capsule, p.trousersColour, legCentre, legSize);

    rig.body = &body;
    rig.head = &head;
    rig.leftArm = &leftArm;
    rig.rightArm = &rightArm;
    rig.leftLeg = &leftLeg;
    rig.rightLeg = &rightLeg;

    // The pack's pivot is its centre, pushed back until its front touches the torso's back. By
    // default that is z = -(0.13 + 0.09) = -0.22, with the touching faces at -0.13.
    if (p.withBackpack) {
        GameObject& backpack =
            Pivot(body, "Backpack", {0.0f, p.bodySize.y * 0.5f, -(p.bodySize.z * 0.5f + p.backpackSize.z * 0.5f)});
        Mesh(backpack, Shape::RoundedBox, p.backpackColour, engine::math::Zero, p.backpackSize);
        rig.backpack = &backpack;
    }

    auto& animator = root.AddComponent<engine::Animator>(HumanAnimatorController());
    auto& animation = root.AddComponent<HumanAnimation>();
    animation.controller = &animator;
    // Has to come after the backpack block. Without a backpack this reference stays empty, and
    // SetBackpackVisibility then does nothing.
    animation.backpackModel = rig.backpack;
    auto& driver = root.AddComponent<engine::HumanoidPoseDriver>();
    driver.animator = &animator;
    driver.parameterIds = HumanPoseParameterIds();
    // The driver gets the pivots, not the meshes, so posing turns each limb about its joint and
    // leaves the mesh offsets and scales alone.
    driver.SetLimb(HumanoidLimb::Body, &body.transform);
    driver.SetLimb(HumanoidLimb::Head, &head.transform);
    driver.SetLimb(HumanoidLimb::LeftArm, &leftArm.transform);
    driver.SetLimb(HumanoidLimb::RightArm, &rightArm.transform);
    driver.SetLimb(HumanoidLimb::LeftLeg, &leftLeg.transform);
    driver.SetLimb(HumanoidLimb::RightLeg, &rightLeg.transform);
    rig.animator = &animator;
    rig.animation = &animation;
    rig.poseDriver = &driver;

    scene.EndConstruction();
    return rig;
}

// Recovers the rig from the object names and root components that Build sets up, so renaming a
// part there means renaming it here too. If "Body" is missing, every other part stays empty as
// well, since they are looked up beneath it; the components are still found on the root.
HumanoidRig HumanoidRig::Find(GameObject& root) {
    HumanoidRig rig;
    rig.root = &root;
    GameObject* body = Child(&root, "Body");
    rig.body = body;
    rig.head = Child(body, "Head");
    rig.leftArm = Child(body, "LeftArm");
    rig.rightArm = Child(body, "RightArm");
    rig.leftLeg = Child(body, "LeftLeg");
    rig.rightLeg = Child(body, "RightLeg");
    rig.backpack = Child(body, "Backpack");
    rig.animation = root.GetComponent<HumanAnimation>();
    rig.animator = root.GetComponent<engine::Animator>();
    rig.poseDriver = root.GetComponent<engine::HumanoidPoseDriver>();
    return rig;
}

// The proportions are captured by value, so the builder does not depend on the caller's object.
// The rig returned by Build is dropped here; call HumanoidRig::Find on a copy to get its parts.
engine::PrefabRef MakeHumanoidPrefab(std::string name, HumanoidProportions proportions) {
    return engine::MakePrefab(std::move(name),
                              [proportions](GameObject& root) { HumanoidRig::Build(root, proportions); });
}

}  // namespace game
