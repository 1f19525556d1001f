// Poses a humanoid rig's limb transforms every frame from its animator's parameters.
#pragma once

#include <array>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidPoser.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

class HumanoidPoseDriver : public Component {
    ENGINE_COMPONENT(HumanoidPoseDriver, Component)
public:
    explicit HumanoidPoseDriver(HumanoidPoseSettings settings = {}) : _poser(settings) {}

    // Without an animator (or once it is gone) the rig breathes in its standing pose.
    Ref<Animator> animator;
    HumanoidParameterIds parameterIds;

    // The limb's current local pose becomes its rest pose; pass nullptr to leave a limb alone.
    void SetLimb(HumanoidLimb limb, Transform* limbTransform);
    Transform* Limb(HumanoidLimb limb) const;

    const HumanoidPoser& Poser() const { return _poser; }

    // Advances the animation by `dt` seconds and writes the limbs; LateUpdate calls it with the frame time.
    void Step(float dt);

    // After Update, so the pose shows the parameters the game set this frame.
    void LateUpdate() override { Step(Time::deltaTime()); }
    // A disabled driver hands its limbs back in their rest pose.
    void OnDisable() override;

private:
    struct LimbBinding {
        Ref<Transform> transform;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void Apply(const HumanoidPose& pose);

    HumanoidPoser _poser;
    std::array<LimbBinding, HumanoidLimbCount> _limbs;
};

}  // namespace engine
