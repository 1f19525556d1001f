#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

void CameraBrain::AfterLateUpdate() {
    Scene* scene = Scene::Current();
    if (!scene) return;
    VirtualCamera* best = nullptr;
    // On a priority tie the rig made last wins, whatever order rigs were switched on and off in.
    for (VirtualCamera* cam : scene->Active<VirtualCamera>()) {
        if (!cam->IsActiveAndEnabled()) continue;
        cam->UpdateRig(Time::deltaTime());
        if (!best || cam->priority >= best->priority) best = cam;
    }
    if (!best) return;
    if (_live.Get() != best) {
        if (_live) _blendLeft = blendSeconds;
        _live = Ref<VirtualCamera>(best);
    }
    Transform* out = _output.Get();
    Camera* camera = Camera::Main();
    if (!out && camera) out = &camera->transform;
    if (!out) return;
    Vector3 target = best->transform.Position();
    Quaternion rot = best->transform.Rotation();
    if (_blendLeft > 0.0f) {
        float dt = Time::deltaTime();
        float k = std::clamp(dt / _blendLeft, 0.0f, 1.0f);
        _blendLeft = std::max(0.0f, _blendLeft - dt);
        out->SetPosition(out->Position() + (target - out->Position()) * k);
        out->SetRotation(glm::slerp(out->Rotation(), rot, k));
        _orthographicSize += (best->orthographicSize - _orthographicSize) * k;
    } else {
        out->SetPositionAndRotation(target, rot);
        _orthographicSize = best->orthographicSize;
    }
    if (camera && out == &camera->transform) camera->orthographicSize = _orthographicSize;
}

}  // namespace engine
