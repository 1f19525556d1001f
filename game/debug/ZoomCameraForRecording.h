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
    // How much more the view takes in with a stack 20 high than with none: a perspective lens's angle
    // widens so that it spans this many times as much at any distance, an orthographic one grows its size.
    float stack20Widening = 14.0f / 11.0f;
    float stack20OffsetY = 3.0f;  // m the cameras rise with a stack 20 high

    static constexpr float SMOOTHING = 0.2f;  // share of the way to the target taken every frame

    // The height the zoom follows: the carried field items, capped by the stack height of the stored grade.
    int GetStackHeight() const;
    // The widening now applied (1: the view as the scene made it).
    float CurrentWidening() const { return _currentWidening; }
    float CurrentYOffset() const { return _currentYOffset; }
    // A lens angle of `degrees` widened so it spans `widening` times as much.
    static float WidenedAngle(float degrees, float widening);

    void Start() override;
    void Update() override;

private:
    // A lens as the scene made it, to widen from.
    struct Lens {
        float orthographicSize = 0.0f, fieldOfView = 0.0f, minHorizontalFieldOfView = 0.0f;
    };
    static Lens LensOf(const engine::VirtualCamera& rig);
    static void Widen(engine::VirtualCamera& rig, const Lens& lens, float widening);

    engine::Vector3 _initialMainCameraOffset{0.0f}, _initialFacilityCameraOffset{0.0f};
    Lens _mainLens, _facilityLens;
    float _worldUISize = 0.0f;
    float _currentWidening = 1.0f;
    float _currentYOffset = 0.0f;
};

}  // namespace game
