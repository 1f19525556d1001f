#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/core/Screen.h"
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
    Transform* out = _output.Get();
    Camera* camera = Camera::Main();
    if (!out && camera) out = &camera->transform;
    if (!out) return;
    if (_live.Get() != best) {
        if (_live) {
            // Blend from wherever the view is now, even from the middle of another blend.
            _blendLeft = blendSeconds;
            _fromPosition = out->Position();
            _fromRotation = out->Rotation();
            _fromOrthographicSize = _orthographicSize;
            _fromFieldOfView = _fieldOfView;
        }
        _live = Ref<VirtualCamera>(best);
    }
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float lens = best->VerticalFieldOfView(h > 0.0f ? w / h : 1.0f);
    const Vector3 target = best->transform.Position();
    const Quaternion rot = best->transform.Rotation();
    if (_blendLeft > 0.0f && blendSeconds > 0.0f) {
        _blendLeft = std::max(0.0f, _blendLeft - Time::deltaTime());
        const float t = 1.0f - _blendLeft / blendSeconds;
        const float k = t * t * (3.0f - 2.0f * t);  // eases out of the old view and into the new one
        out->SetPositionAndRotation(glm::mix(_fromPosition, target, k), glm::slerp(_fromRotation, rot, k));
        _orthographicSize = glm::mix(_fromOrthographicSize, best->orthographicSize, k);
        _fieldOfView = glm::mix(_fromFieldOfView, lens, k);
    } else {
        _blendLeft = 0.0f;
        out->SetPositionAndRotation(target, rot);
        _orthographicSize = best->orthographicSize;
        _fieldOfView = lens;
    }
    if (camera && out == &camera->transform) {
        camera->orthographic = best->orthographic;
        camera->orthographicSize = _orthographicSize;
        camera->fieldOfView = _fieldOfView;
    }
}

}  // namespace engine
