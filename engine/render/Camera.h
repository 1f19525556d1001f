// The view the renderer draws from: orthographic (the game's tilted view) or perspective, looking along +z.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
    ENGINE_COMPONENT(Camera, Component)
public:
    bool orthographic = true;
    float orthographicSize = 10.0f;  // half the view's height, world units
    float fieldOfView = 60.0f;       // vertical, degrees (perspective only)
    float nearClipPlane = 0.3f;
    float farClipPlane = 200.0f;
    Vector4 backgroundColor{0.55f, 0.80f, 0.95f, 1.0f};
    int depth = 0;  // the lowest depth among active cameras is the main one

    // World → view: x right, y up, z the distance in front of the camera.
    Matrix4 ViewMatrix() const;
    // View → clip for a viewport of `aspect` = width / height.
    Matrix4 ProjectionMatrix(float aspect) const;
    Matrix4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }
    // World point → screen pixels (origin bottom-left, y up); z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world, float screenWidth, float screenHeight) const;

    // The active camera tagged "MainCamera", else the active camera of lowest depth; nullptr without one.
    static Camera* Main();
};

// The same matrices for a pose without a Camera component (defaults, tests).
Matrix4 ViewMatrixFor(const Vector3& position, const Quaternion& rotation);
// `halfHeight` world units above and below the centre; depth from `nearPlane` to `farPlane` in front.
Matrix4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane);

}  // namespace engine
