// A scripted finger for headless runs: it presses, drags and lets go through engine::Input exactly as a
// mouse does, and steers a walker toward floor points by looking only at where things are. Nothing it does
// writes into the game's state, so a run driven by it is one a person could have played.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace testing_support {

class VirtualFinger {
public:
    // `screenPixels` is given to the engine's input; every frame advances `frameSeconds`.
    explicit VirtualFinger(engine::Engine& engine, engine::Vector2 screenPixels = {720.0f, 1280.0f},
                           float frameSeconds = 1.0f / 60.0f);

    // --- Plain gestures (positions in viewport units: 0..1, y up)
    void Frames(int count);
    void Seconds(float seconds);
    // Down one frame, up the next.
    void Tap(engine::Vector2 viewport);
    // Taps the middle of a UI element (a button, say) where it is drawn now; false, and no tap, when it has
    // no RectTransform or is not shown.
    bool TapElement(const engine::GameObject& element);
    // Lets go if held, and runs one frame.
    void Release();
    bool Holding() const { return _holding; }

    // --- Walking
    // Holds a full drag toward `target` on the floor plane, re-aimed every frame, until `walker` is within
    // `radius` of it (then lets go and returns true), it has made no headway for `stuckSeconds`, or
    // `timeoutSeconds` have passed (false for both). The view's up is found from the camera tagged
    // "MainCamera", as the game's drag does.
    bool WalkTo(const engine::Transform& walker, const engine::Vector3& target, float radius = 0.3f,
                float timeoutSeconds = 30.0f, float stuckSeconds = 2.0f);
    // Every point in turn; false at the first that is not reached.
    bool WalkPath(const engine::Transform& walker, const std::vector<engine::Vector3>& points, float radius = 0.35f);
    // Finger up, frames run until `done` (checked every frame) or the timeout; whether it came true.
    bool WaitUntil(const std::function<bool()>& done, float timeoutSeconds);

    // Seconds of game frames this finger has run.
    float Elapsed() const { return _elapsed; }
    // Called after every frame the finger runs (a scenario's watcher: counting stumbles, say).
    std::function<void()> onFrame;

private:
    void Frame();
    void HoldAt(engine::Vector2 viewport);
    // The drag, in viewport units from the press, that walks along `direction` (floor plane).
    engine::Vector2 DragFor(const engine::Vector3& direction) const;

    engine::Engine& _engine;
    engine::Vector2 _screen;
    float _step;
    float _elapsed = 0.0f;
    bool _holding = false;
    engine::Vector2 _pressAt{0.5f, 0.4f};
};

}  // namespace testing_support
