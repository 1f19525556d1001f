#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

Vector3 VirtualCamera::DesiredPosition() const {
    if (Transform* t = follow.Get()) return t->Position() + followOffset;
    return transform.Position();
}

void VirtualCamera::UpdateRig(float deltaTime) {
    Vector3 current = transform.Position();
    Vector3 want = DesiredPosition();
    Vector3 next;
    for (int axis = 0; axis < 3; ++axis) {
        float d = damping[axis];
        if (d <= 0.0f || deltaTime <= 0.0f) {
            next[axis] = want[axis];
        } else {
            // Exponential approach: about 99% of the way after `d` seconds, frame-rate independent.
            float k = 1.0f - std::exp(-4.6f * deltaTime / d);
            next[axis] = current[axis] + (want[axis] - current[axis]) * k;
        }
    }
    transform.SetPosition(next);
}

void VirtualCamera::SnapToTarget() {
    transform.SetPosition(DesiredPosition());
}

}  // namespace engine
