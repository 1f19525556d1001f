// A camera rig the brain can go live on: priority, follow target with per-axis damping, follow offset, lens.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class VirtualCamera : public Component {
    ENGINE_COMPONENT(VirtualCamera, Component)
public:
    int priority = 10;
    Ref<Transform> follow;
    Vector3 followOffset{0.0f, 10.0f, -10.0f};
    // Seconds to cover most of the distance per axis; 0 follows without lag.
    Vector3 damping{1.0f, 1.0f, 1.0f};
    float orthographicSize = 10.0f;

    void SetFollow(Transform* target) { follow = Ref<Transform>(target); }
    // Where the rig wants the camera this frame (before damping).
    Vector3 DesiredPosition() const;
    // Moves the rig's own transform toward the desired pose; called by the brain for every active rig.
    void UpdateRig(float deltaTime);
    // Jump straight to the desired pose (no damping), as after a cut.
    void SnapToTarget();
};

}  // namespace engine
