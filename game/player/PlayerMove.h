// Moves the player by drag, relative to the camera's view; carries it over ladders and across bridges.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class Climb;
class Joystick;

class PlayerMove : public engine::Component {
    ENGINE_COMPONENT(PlayerMove, engine::Component)
public:
    static constexpr int NORMAL_LAYER = 10;
    static constexpr int BRIDGE_LAYER = 11;
    static constexpr float FALL_VELOCITY = -1.5f;  // units per second, holds the character on the ground
    static constexpr float CLIMB_STEP_SECONDS = 0.2f;
    static constexpr float CLIMB_THRESHOLD = 0.1f;  // |move.z| that starts the next step
    static constexpr float JUMP_POWER = 2.0f;
    static constexpr float JUMP_SECONDS = 1.0f;
    static constexpr float EDGE_MARGIN = 0.4f;  // units a push keeps back from a raised floor's open edge
    // The camera is found by this tag when the component starts.
    static constexpr const char* CameraTag = "MainCamera";

    // --- Scene configuration
    float speed = 5.0f;              // units per second at full drag
    float maxSwipeDistance = 0.15f;  // viewport units of drag that give full speed; more than 0
    engine::Ref<Joystick> joystick;

    // --- Read by the player every frame
    engine::Vector3 GetMoveVector() const;
    engine::Vector3 GetVelocity() const;
    bool IsSlowerThan(float threshold) const;
    bool IsFasterThan(float threshold) const { return !IsSlowerThan(threshold); }
    bool Climbing() const { return _climbing; }
    bool Jump() const { return _jump; }
    const engine::Vector3& ClimbingAngles() const { return _climbingAngles; }

    void SetSpeed(float value) { speed = value; }
    // Input on or off (start panel, settings, camera focus, stumble, stage clear). This is not the
    // component's own enabled flag, which Component::SetEnabled still sets.
    void SetEnabled(bool isEnabled) { _enabled = isEnabled; }
    bool InputEnabled() const { return _enabled; }
    bool Dragging() const { return _dragging; }

    // Carries the body by `displacement` (horizontal) over `seconds` at an even pace, as its velocity: walls
    // and rails stop it as they stop a walk, and it halts rather than go over the edge of a raised floor.
    // `onComplete` runs when the time is up, wherever the body got to. A new push replaces one running.
    // Without a rigidbody the transform is moved instead.
    void Push(const engine::Vector3& displacement, float seconds, std::function<void()> onComplete = nullptr);
    bool Pushing() const { return _pushLeft > 0.0f; }

    void EscapeJump(const engine::Vector3& jumppPosition, std::function<void()> onComplete = nullptr);
    // One tweened step toward the top or the foot of the ladder being climbed; nothing past either end.
    void ClimbingUp();
    void ClimbingDown();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ClimbTo(int step);
    void StepPush();
    // Drag length over maxSwipeDistance, at most 1.
    float DragFactor() const;

    engine::Transform* _transform = nullptr;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::Transform> _camera;
    engine::Vector2 _dragStartMousePosition{0.0f};
    engine::Vector2 _mousePosition{0.0f};
    bool _dragging = false;
    bool _pressOnUI = false;  // the pointer went down on the UI and has not come up yet
    engine::Ref<Climb> _climbScript;
    bool _climbing = false;
    bool _jump = false;
    bool _nowClimbing = false;
    int _climbstep = 0;
    int _climbLast = 0;
    engine::Vector3 _climbingAngles{0.0f};
    bool _enabled = true;
    engine::Vector3 _forward{0.0f, 0.0f, 1.0f};
    engine::Vector3 _pushVelocity{0.0f};
    float _pushLeft = 0.0f;  // s of push still to come
    std::function<void()> _onPushComplete;
};

}  // namespace game
