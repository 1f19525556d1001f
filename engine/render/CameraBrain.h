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
    // Blend time when the live rig changes.
    float blendSeconds = 0.5f;

    void AfterLateUpdate() override;
    void OnSceneUnload() override { _live.Reset(); }

private:
    Ref<VirtualCamera> _live;
    Ref<Transform> _output;
    float _blendLeft = 0.0f;
    float _orthographicSize = 10.0f;
};

}  // namespace engine
