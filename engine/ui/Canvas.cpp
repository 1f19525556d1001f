/*
 * Works out where a canvas lands on screen. A screen-space canvas is placed by the screen size and
 * a scale factor, while any other is projected from its world position through the main camera, or
 * through a default view when there is none. The same projection yields the depth that decides
 * whether such a canvas is visible.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 Canvas::ScreenSize() const {
    if (_forced) return _forcedSize;
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::ScaleFactor() const {
    if (renderMode != CanvasRenderMode::ScreenSpace || scaleMode != CanvasScaleMode::ScaleWithScreenSize) return 1.0f;
    const Vector2 screen = ScreenSize();
    // A reference without area would divide by zero; such a canvas keeps plain pixels.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // On a 1280x1080 screen with a 1920x1080 reference, height gives 1 and width 0.67. Matching
    // height keeps 1; otherwise the smaller wins, so the whole reference fits.
    const float byHeight = screen.y / referenceResolution.y;
    if (match == CanvasMatch::Height) return byHeight;
    return std::min(screen.x / referenceResolution.x, byHeight);
}

namespace {
// Where the camera puts a world point, and how many pixels one world unit spans there.
bool Project(const Vector3& world, Vector2& pixel, float& pixelsPerUnit, float& depth) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (Camera* cam = Camera::Main()) {
        const Vector3 p = cam->WorldToScreenPoint(world, w, h);
        pixel = Vector2(p.x, p.y);
        depth = p.z;
        // An orthographic size is half the visible height: 1080 pixels at size 5 give 108 per
        // unit. In perspective the visible height grows with depth, and the lower bounds avoid
        // dividing by zero.
        pixelsPerUnit = cam->orthographic
                            ? h / (2.0f * std::max(cam->orthographicSize, 1e-4f))
                            : h / (2.0f * std::max(p.z, 1e-3f) * std::tan(cam->fieldOfView * Deg2Rad * 0.5f));
        return true;
    }
    Vector3 pos;
    Quaternion rot;
    float size;
    SceneRenderer::DefaultView(pos, rot, size);
    const Vector4 clip =
        OrthographicProjection(size, w / h, 0.3f, 200.0f) * ViewMatrixFor(pos, rot) * Vector4(world, 1.0f);
    // Maps clip space from -1..1 to pixels, so 0 lands in the middle of the screen.
    pixel = Vector2((clip.x * 0.5f + 0.5f) * w, (clip.y * 0.5f + 0.5f) * h);
    depth = (ViewMatrixFor(pos, rot) * Vector4(world, 1.0f)).z;
    pixelsPerUnit = h / (2.0f * size);
    return true;
}
}  // namespace

Affine2D Canvas::RootToScreen(const RectTransform& root) const {
    const float angle = transform.LocalEulerAngles().z * Deg2Rad;
    if (renderMode == CanvasRenderMode::ScreenSpace) {
        const float k = ScaleFactor();
        // The root's pivot sits at the same fraction of the screen: 0.5, 0.5 on 1920x1080 is 960,
        // 540.
        return Affine2D::Translate(ScreenSize() * root.pivot) * Affine2D::Scale(Vector2(k, k));
    }
    Vector2 pixel;
    float ppu = 1.0f, depth = 0.0f;
    Project(transform.Position(), pixel, ppu, depth);
    const Vector3 s = transform.LossyScale();
    const float k = worldUnitsPerCanvasUnit * ppu;
    // Balloons face the camera, so only the canvas's roll is kept.
    return Affine2D::Translate(pixel) * Affine2D::Scale(Vector2(s.x * k, s.y * k)) * Affine2D::Rotate(angle);
}

float Canvas::Depth() const {
    if (renderMode == CanvasRenderMode::ScreenSpace) return 0.0f;
    Vector2 pixel;
    float ppu = 1.0f, depth = 0.0f;
    Project(transform.Position(), pixel, ppu, depth);
    return depth;
}

bool Canvas::Visible() const {
    if (renderMode == CanvasRenderMode::ScreenSpace) return true;
    Vector2 pixel;
    float ppu = 1.0f, depth = 0.0f;
    Project(transform.Position(), pixel, ppu, depth);
    // Only the canvas's position is tested, and only for being in front of the view, not for lying
    // within the screen's edges.
    return depth > 0.0f;
}

}  // namespace engine
