// For recording videos: the view widens and rises as the player's stack grows, so a tall stack stays in
// the picture. Works in any build that places it.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class ZoomCameraForRecording : public engine::Component {
    ENGINE_COMPONENT(ZoomCameraForRecording, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::Camera> mainCamera, worldUICamera;
    engine::Ref<engine::VirtualCamera> mainVirtualCamera, facilityVirtualCamera;
    float stack0Size = 11.0f;     // orthographic size with an empty stack
    float stack20Size = 14.0f;    // with a stack 20 high
    float stack20OffsetY = 3.0f;  // m the cameras rise with a stack 20 high

    static constexpr float SMOOTHING = 0.2f;  // share of the way to the target taken every frame

    // The height the zoom follows: the carried field items, capped by the stack height of the stored grade.
    int GetStackHeight() const;
    float CurrentSize() const { return _currentSize; }
    float CurrentYOffset() const { return _currentYOffset; }

    void Start() override;
    void Update() override;

private:
    engine::Vector3 _initialMainCameraOffset{0.0f}, _initialFacilityCameraOffset{0.0f};
    float _currentSize = 0.0f;
    float _currentYOffset = 0.0f;
};

}  // namespace game
