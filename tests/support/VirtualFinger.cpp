/*
 * Turns scripted gestures into mouse events and engine frames, and steers a walk by reading the
 * walker's position back before each frame. Game time passes only in Frame, which advances the
 * engine by one fixed step and then calls the watcher. Positions stay in viewport units and are
 * multiplied by the screen size as they are fed to the input. The held flag and the press point
 * carry a drag from one call to the next, until Release ends it.
 */
#include "support/VirtualFinger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace testing_support {

using engine::Vector2;
using engine::Vector3;

namespace {
// Past the game's full-speed drag (0.15 of the screen), so the walk is at full speed.
constexpr float DragLength = 0.2f;

Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

VirtualFinger::VirtualFinger(engine::Engine& engine, Vector2 screenPixels, float frameSeconds)
    : _engine(engine), _screen(screenPixels), _step(frameSeconds) {
    _engine.GetInput().SetScreenSize(_screen);
}

void VirtualFinger::Frame() {
    _engine.Frame(_step);
    _elapsed += _step;
    if (onFrame) onFrame();
}

void VirtualFinger::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void VirtualFinger::Seconds(float seconds) {
    // Rounds up so that at least the time asked for passes: 0.02 s at 60 frames a second is 1.2
    // steps, so two frames run.
    Frames(static_cast<int>(std::ceil(seconds / _step)));
}

void VirtualFinger::Tap(Vector2 viewport) {
    // Ends any drag first, so the tap is a press of its own; Release runs a frame even with
    // nothing held, which makes a tap three frames long.
    Release();
    _engine.GetInput().FeedMouseButton(true, viewport * _screen);
    Frame();
    _engine.GetInput().FeedMouseButton(false, viewport * _screen);
    Frame();
}

bool VirtualFinger::TapElement(const engine::GameObject& element) {
    const auto* rect = element.GetComponent<engine::RectTransform>();
    if (!rect || !element.ActiveInHierarchy()) return false;
    Vector2 corners[4];
    rect->GetScreenCorners(corners);
    // The UI measures in the screen's pixels, the input in its own; viewport units are common to both.
    const Vector2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    Tap((corners[0] + corners[2]) * 0.5f / screen);
    return true;
}

void VirtualFinger::Release() {
    if (_holding) _engine.GetInput().FeedMouseButton(false, _pressAt * _screen);
    _holding = false;
    Frame();
}

void VirtualFinger::HoldAt(Vector2 viewport) {
    engine::Input& input = _engine.GetInput();
    if (!_holding) {
        input.FeedMouseButton(true, _pressAt * _screen);
        _holding = true;
        // The press is its own frame: the drag starts where the finger landed.
        Frame();
    }
    // No frame runs for the motion here; WalkTo runs it after each call.
    input.FeedMouseMotion(viewport * _screen);
}

Vector2 VirtualFinger::DragFor(const Vector3& direction) const {
    Vector3 forward = engine::math::Forward;
    if (engine::GameObject* cam = _engine.GetScene().FindWithTag("MainCamera")) {
        Vector3 f = Flat(cam->transform.Forward());
        // A camera looking straight down has no forward on the floor, so its up vector tells which
        // way the top of the screen points.
        if (glm::length(f) < 1e-4f) f = Flat(cam->transform.Up());
        if (glm::length(f) > 1e-4f) forward = glm::normalize(f);
    }
    // Screen right walks along the forward turned a quarter clockwise as seen from above.
    const Vector3 right{forward.z, 0.0f, -forward.x};
    // With forward (0, 0, 1), right is (1, 0, 0); a direction of (3, 0, 4) gives (3, 4), which
    // becomes a drag of (0.12, 0.16).
    const Vector2 d{glm::dot(direction, right), glm::dot(direction, forward)};
    return glm::length(d) < 1e-6f ? Vector2(0.0f) : glm::normalize(d) * DragLength;
}

bool VirtualFinger::WalkTo(const engine::Transform& walker, const Vector3& target, float radius, float timeoutSeconds,
                           float stuckSeconds) {
    float best = glm::length(Flat(target - walker.Position()));
    float sinceBest = 0.0f;
    for (float t = 0.0f; t < timeoutSeconds; t += _step) {
        const Vector3 toTarget = Flat(target - walker.Position());
        const float distance = glm::length(toTarget);
        if (distance <= radius) {
            Release();
            return true;
        }
        // Headway counts only in gains of more than 0.05 over the best distance so far, so jitter
        // on the spot does not reset the stuck timer, while a slow approach still does once its
        // small gains add up.
        if (distance < best - 0.05f) {
            best = distance;
            sinceBest = 0.0f;
        } else if ((sinceBest += _step) > stuckSeconds) {
            break;
        }
        HoldAt(_pressAt + DragFor(toTarget));
        Frame();
    }
    Release();
    return false;
}

bool VirtualFinger::WalkPath(const engine::Transform& walker, const std::vector<Vector3>& points, float radius) {
    for (const Vector3& p : points)
        if (!WalkTo(walker, p, radius)) return false;
    return true;
}

bool VirtualFinger::WaitUntil(const std::function<bool()>& done, float timeoutSeconds) {
    if (_holding) Release();
    for (float t = 0.0f; t < timeoutSeconds; t += _step) {
        if (done()) return true;
        Frame();
    }
    // The last frame may have made it true after the loop's final check.
    return done();
}

}  // namespace testing_support
