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
        // The rotation last written and the angles it came from, while the transform still holds it.
        bool rotated = false;
        Vector3 euler{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void Apply(const HumanoidPose& pose);
    // The parameters as last read: eighteen id lookups a rig a frame were a large part of a headless frame.
    // Their slots are found once per animator and controller, the values read again only after a write.
    const HumanoidPoseInput& Input(const Animator& from);

    HumanoidPoser _poser;
    HumanoidPoseInput _input;
    std::uint64_t _inputBinding = 0;
    std::uint64_t _inputRevision = 0;
    HumanoidParameterIds _inputIds;
    HumanoidParameterSlots _slots;
    std::array<LimbBinding, HumanoidLimbCount> _limbs;
};

}  // namespace engine
