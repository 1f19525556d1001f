// The primitive humanoid shared by the player, customers and assistants: body, head, arms and legs under a
// root, posed from a HumanAnimation-driven animator.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidPoseDriver.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/player/HumanAnimation.h"

namespace game {

// Sizes in metres; the defaults make a chunky figure of about 1.3 m. Customer templates vary these.
struct HumanoidProportions {
    float hipHeight = 0.45f;                        // feet to hip pivot; also the leg length
    engine::Vector3 bodySize{0.42f, 0.48f, 0.26f};  // torso
    float headSize = 0.34f;                         // head diameter
    float neckGap = 0.02f;
    float armLength = 0.42f;
    float armThickness = 0.11f;
    float legThickness = 0.14f;
    float legSpacing = 0.1f;  // hip pivot to leg centre, sideways
    engine::Vector4 skinColour{1.0f, 0.8f, 0.65f, 1.0f};
    engine::Vector4 shirtColour{0.25f, 0.55f, 0.9f, 1.0f};
    engine::Vector4 trousersColour{0.2f, 0.25f, 0.35f, 1.0f};
    bool withBackpack = false;  // builds the model's backpack, shown
    engine::Vector3 backpackSize{0.34f, 0.4f, 0.18f};
    engine::Vector4 backpackColour{0.85f, 0.45f, 0.2f, 1.0f};
};

struct HumanoidRig {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> body;  // hip pivot; the others hang below it
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::GameObject> leftArm;
    engine::Ref<engine::GameObject> rightArm;
    engine::Ref<engine::GameObject> leftLeg;
    engine::Ref<engine::GameObject> rightLeg;
    engine::Ref<engine::GameObject> backpack;  // none unless asked for
    engine::Ref<HumanAnimation> animation;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::HumanoidPoseDriver> poseDriver;

    // Adds the parts, the animator, the facade and the pose driver to `root`. Sizes that are not positive
    // are refused with an out-of-range error naming the field, since they would draw nothing or inside out.
    static HumanoidRig Build(engine::GameObject& root, const HumanoidProportions& proportions = {});
    // The rig of an object built by Build (a prefab copy, say); parts that are missing stay empty.
    static HumanoidRig Find(engine::GameObject& root);
};

// The parameters every human model's animator offers, with their defaults.
const engine::AnimatorControllerRef& HumanAnimatorController();
// The facade's ids bound to the pose inputs they drive.
engine::HumanoidParameterIds HumanPoseParameterIds();
// A template whose copies are built humanoids.
engine::PrefabRef MakeHumanoidPrefab(std::string name, HumanoidProportions proportions = {});

}  // namespace game
