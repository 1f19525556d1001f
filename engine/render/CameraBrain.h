// Picks the live virtual camera (highest priority; the latest activated wins a tie) and drives the main camera.
#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Ref.h"

namespace engine {

class CameraBrain final : public EngineSystem {
public:
    // The transform the live rig's pose is copied to. Without one the brain drives Camera::Main(), lens included.
    void SetOutput(Transform* cameraTransform) { _output = Ref<Transform>(cameraTransform); }
    VirtualCamera* Live() const { return _live.Get(); }
    float OrthographicSize() const { return _orthographicSize; }
    float FieldOfView() const { return _fieldOfView; }
    bool Blending() const { return _blendLeft > 0.0f; }
    // Blend time when the live rig changes: the view eases out of the old pose and into the new rig's,
    // which may itself be moving.
    float blendSeconds = 0.8f;

    void AfterLateUpdate() override;
    void OnSceneUnload() override {
        _live.Reset();
        _blendLeft = 0.0f;
    }

private:
    Ref<VirtualCamera> _live;
    Ref<Transform> _output;
    float _blendLeft = 0.0f;
    Vector3 _fromPosition{0.0f};
    Quaternion _fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _fromOrthographicSize = 10.0f, _fromFieldOfView = 60.0f;
    float _orthographicSize = 10.0f;
    float _fieldOfView = 60.0f;
};

}  // namespace engine
