// Writing the procedural pose onto the rig's transforms.
#include "engine/anim/HumanoidPoseDriver.h"

#include <cstring>

#include "engine/time/Time.h"

namespace engine {

void HumanoidPoseDriver::SetLimb(HumanoidLimb limb, Transform* limbTransform) {
    LimbBinding& b = _limbs[static_cast<std::size_t>(limb)];
    b.transform = Ref<Transform>(limbTransform);
    if (limbTransform) {
        b.restPosition = limbTransform->LocalPosition();
        b.restRotation = limbTransform->LocalRotation();
    }
    b.rotated = false;
}

Transform* HumanoidPoseDriver::Limb(HumanoidLimb limb) const {
    return _limbs[static_cast<std::size_t>(limb)].transform.Get();
}

const HumanoidPoseInput& HumanoidPoseDriver::Input(const Animator& from) {
    // The binding tells another animator, or another controller, from the last; the slots hold while it and
    // the ids stay. Every accepted write moves the revision.
    // The ids are plain integers with no padding between them, so their bytes compare in a few wide steps.
    static_assert(sizeof(HumanoidParameterIds) == 18 * sizeof(std::int32_t));
    const bool rebound =
        from.Binding() != _inputBinding || std::memcmp(&parameterIds, &_inputIds, sizeof parameterIds) != 0;
    if (rebound) {
        _slots = ResolvePoseSlots(from, parameterIds);
        _inputBinding = from.Binding();
        _inputIds = parameterIds;
    }
    if (rebound || from.Revision() != _inputRevision) {
        _input = ReadPoseInput(from, _slots);
        _inputRevision = from.Revision();
    }
    return _input;
}

void HumanoidPoseDriver::Step(float dt) {
    static const HumanoidPoseInput standing{};
    const Animator* from = animator.Get();
    _poser.Advance(from ? Input(*from) : standing, dt);
    Apply(_poser.Pose());
}

void HumanoidPoseDriver::Apply(const HumanoidPose& pose) {
    for (std::size_t i = 0; i < HumanoidLimbCount; ++i) {
        LimbBinding& b = _limbs[i];
        Transform* t = b.transform.Get();
        if (!t) continue;
        const LimbPose& limb = pose.limbs[i];
        // A standing rig holds most limbs still: a limb whose transform already has the pose is not written
        // again, and its rotation, three sines and cosines away, is not worked out again.
        const Vector3 position = b.restPosition + limb.offset;
        if (t->LocalPosition() != position) t->SetLocalPosition(position);
        if (!b.rotated || limb.euler != b.euler || t->LocalRotation() != b.rotation) {
            t->SetLocalRotation(b.restRotation * math::Euler(limb.euler));
            b.rotated = true;
            b.euler = limb.euler;
            b.rotation = t->LocalRotation();
        }
    }
}

void HumanoidPoseDriver::OnDisable() {
    Apply(HumanoidPose{});
}

}  // namespace engine
