/*
 * Builds the view and projection matrices, maps world points to pixels with them and picks the
 * main camera. View space has z growing away from the camera, and both projections map the near
 * plane to depth -1 and the far plane to 1.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Matrix4 ViewMatrixFor(const Vector3& position, const Quaternion& rotation) {
    // The rows of the view matrix are the camera's axes; building it by hand keeps +x on the right of the
    // screen for a camera looking along its own +z, the convention the scene is laid out in.
    const Vector3 r = rotation * math::Right, u = rotation * math::Up, f = rotation * math::Forward;
    Matrix4 v(1.0f);
    for (int i = 0; i < 3; ++i) {
        v[i][0] = r[i];
        v[i][1] = u[i];
        v[i][2] = f[i];
    }
    // Moves the camera to the origin, measured along its own axes: unrotated at z = -10, it sees
    // the world origin at view z = 10.
    v[3][0] = -glm::dot(r, position);
    v[3][1] = -glm::dot(u, position);
    v[3][2] = -glm::dot(f, position);
    return v;
}

Matrix4 Camera::ViewMatrix() const {
    return ViewMatrixFor(transform.Position(), transform.Rotation());
}

Matrix4 OrthographicProjection(float halfHeight, float aspect, float n, float f) {
    Matrix4 p(0.0f);
    // The floor keeps a zero size from dividing by zero.
    const float h = std::max(halfHeight, 1e-4f), w = h * aspect;
    p[0][0] = 1.0f / w;
    p[1][1] = 1.0f / h;
    p[2][2] = 2.0f / (f - n);
    p[3][2] = -(f + n) / (f - n);
    p[3][3] = 1.0f;
    return p;
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    const float n = nearClipPlane, f = farClipPlane;
    Matrix4 p(0.0f);
    if (orthographic) {
        p = OrthographicProjection(orthographicSize, aspect, n, f);
    } else {
        const float t = 1.0f / std::tan(fieldOfView * Deg2Rad * 0.5f);
        p[0][0] = t / aspect;
        p[1][1] = t;
        p[2][2] = (f + n) / (f - n);
        // Copies view z into w, so the later divide by w shrinks distant things.
        p[2][3] = 1.0f;
        p[3][2] = -2.0f * f * n / (f - n);
    }
    return p;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, float screenWidth, float screenHeight) const {
    const float aspect = screenHeight > 0.0f ? screenWidth / screenHeight : 1.0f;
    const Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix(aspect) * view;
    // A point level with a perspective camera has w near 0 and is left undivided. Behind it the
    // result is mirrored, so callers should check that the returned z is positive.
    if (std::fabs(clip.w) > 1e-6f) clip /= clip.w;
    return {(clip.x * 0.5f + 0.5f) * screenWidth, (clip.y * 0.5f + 0.5f) * screenHeight, view.z};
}

Camera* Camera::Main() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : scene->Active<Camera>()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->gameObject.CompareTag("MainCamera")) return c;
        // On equal depth the camera met first stays.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

}  // namespace engine
