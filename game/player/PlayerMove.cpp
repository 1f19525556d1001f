#include "game/player/PlayerMove.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UISystem.h"
#include "game/player/Climb.h"
#include "game/player/Joystick.h"

namespace game {

using engine::Input;
using engine::RigidbodyConstraints;
using engine::Vector2;
using engine::Vector3;

void PlayerMove::Start() {
    _transform = &transform;
    _rigidbody = gameObject.GetComponent<engine::Rigidbody>();
    if (!_rigidbody) engine::Log::Warning("{}: PlayerMove needs a Rigidbody on the same object", gameObject.Name());
    if (engine::GameObject* cam = GetScene().FindWithTag(CameraTag)) _camera = &cam->transform;
    if (!_camera) {
        engine::Log::Warning("{}: no camera tagged \"{}\"; screen up walks along +z", gameObject.Name(), CameraTag);
        _forward = engine::math::Forward;
    } else {
        Vector3 f = _camera->Forward();
        f.y = 0.0f;
        // A camera looking straight down has no flat forward; its up is where the top of the screen is.
        if (glm::length(f) < 1e-4f) {
            f = _camera->Up();
            f.y = 0.0f;
        }
        _forward = glm::length(f) < 1e-4f ? engine::math::Forward : glm::normalize(f);
    }
    if (!(maxSwipeDistance > 0.0f))
        engine::Log::Warning("{}: maxSwipeDistance {} must be more than 0; any drag gives full speed",
                             gameObject.Name(), maxSwipeDistance);
}

float PlayerMove::DragFactor() const {
    const float length = glm::length(_mousePosition - _dragStartMousePosition);
    if (length <= 0.0f) return 0.0f;
    if (!(maxSwipeDistance > 0.0f)) return 1.0f;
    return std::min(1.0f, length / maxSwipeDistance);
}

Vector3 PlayerMove::GetMoveVector() const {
    if (!_dragging || !_enabled) return engine::math::Zero;
    const Vector2 d = _mousePosition - _dragStartMousePosition;
    if (d == Vector2(0.0f)) return engine::math::Zero;
    // From screen up to the drag, counter-clockwise positive: a drag to the left is a positive angle.
    const float angle = std::atan2(-d.x, d.y);
    // About the downward axis, so screen right turns the walk to the right as seen from above.
    const Vector3 direction = glm::angleAxis(angle, Vector3(0.0f, -1.0f, 0.0f)) * _forward;
    return direction * (DragFactor() * speed);
}

Vector3 PlayerMove::GetVelocity() const {
    return _rigidbody ? _rigidbody->Velocity() : engine::math::Zero;
}

bool PlayerMove::IsSlowerThan(float threshold) const {
    const float t2 = threshold * threshold;
    const Vector3 v = GetVelocity();
    const Vector3 mv = GetMoveVector();
    return glm::dot(v, v) <= t2 && glm::dot(mv, mv) <= t2;
}

void PlayerMove::Update() {
    Joystick* stick = joystick.Get();
    // A press on a button or panel belongs to the UI, and so does the drag that follows it.
    if (Input::GetPointerDown()) {
        const engine::UISystem* ui = engine::UISystem::Current();
        _pressOnUI = ui && ui->IsPointerOverUI();
    }
    if (Input::GetPointerDown() && !_pressOnUI) {
        _dragging = true;
        if (_rigidbody) _rigidbody->SetConstraints(RigidbodyConstraints::FreezeRotation);
        _dragStartMousePosition = _mousePosition = Input::PointerViewportPosition();
        if (stick) {
            stick->SetVisible(true);
            stick->SetOuterPosition(_dragStartMousePosition);
        }
    }
    if (Input::GetPointer() && stick && !_pressOnUI) stick->SetVisible(_enabled);
    if (Input::GetPointerUp() || !_enabled) {
        _dragging = false;
        if (_rigidbody)
            _rigidbody->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
        if (stick) stick->SetVisible(false);
        if (Input::GetPointerUp()) _pressOnUI = false;
    }
    if (stick) {
        // The knob follows the drag and reaches the ring's edge at full speed. The drag factor is what
        // |move| / speed comes to, without dividing by a speed that may be 0.
        const Vector2 d = _mousePosition - _dragStartMousePosition;
        const float k = (_dragging && _enabled) ? DragFactor() : 0.0f;
        stick->SetInnerPosition(d == Vector2(0.0f) ? Vector2(0.0f) : k * glm::normalize(d));
    }
}

void PlayerMove::FixedUpdate() {
    if (Input::GetPointer()) _mousePosition = Input::PointerViewportPosition();
    const Vector3 mv = GetMoveVector();
    if (_pushLeft > 0.0f && _rigidbody) {
        StepPush();
    } else if (_rigidbody) {
        const Vector3 v = _rigidbody->Velocity();
        const Vector3 target = _climbing ? engine::math::Zero : Vector3(mv.x, FALL_VELOCITY, mv.z);
        // The same pull per 0.01 s of game time whatever the step length.
        const float dt = engine::Time::fixedDeltaTime();
        const float blend = engine::math::Clamp01(1.0f - std::pow(0.6f, dt / 0.01f));
        _rigidbody->SetVelocity(v + blend * (target - v));
    }
    if (_climbing && _dragging && _enabled && !_nowClimbing) {
        if (mv.z >= CLIMB_THRESHOLD) {
            ClimbingUp();
        } else if (mv.z <= -CLIMB_THRESHOLD) {
            ClimbingDown();
        }
    }
}

void PlayerMove::Push(const Vector3& displacement, float seconds, std::function<void()> onComplete) {
    const Vector3 flat{displacement.x, 0.0f, displacement.z};
    if (!_rigidbody) _rigidbody = gameObject.GetComponent<engine::Rigidbody>();
    if (!_rigidbody || !(seconds > 0.0f)) {
        // Nothing to collide with: the transform goes the whole way.
        engine::Tweens::Move(transform, transform.Position() + flat, std::max(seconds, 0.0f))
            .SetEase(engine::Ease::Linear)
            .SetLink(gameObject)
            .OnComplete(std::move(onComplete));
        return;
    }
    _pushVelocity = flat / seconds;
    _pushLeft = seconds;
    _onPushComplete = std::move(onComplete);
}

void PlayerMove::StepPush() {
    const float dt = engine::Time::fixedDeltaTime();
    const float stepSeconds = std::min(dt, _pushLeft);
    Vector3 v = _pushVelocity * (stepSeconds / dt);
    // A raised floor's open edge has no railing (the ladder comes up there): the push stops at it rather
    // than carry the body off into the air.
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    const float speedNow = glm::length(v);
    if (world && speedNow > 1e-6f) {
        const Vector3 at = transform.Position();
        const Vector3 ahead = at + v * (EDGE_MARGIN / speedNow + dt);
        if (world->GroundHeightAt(ahead) < world->GroundHeightAt(at) - world->stepHeight) v = engine::math::Zero;
    }
    _rigidbody->SetVelocity({v.x, FALL_VELOCITY, v.z});
    _pushLeft -= dt;
    if (_pushLeft > 0.0f) return;
    _pushLeft = 0.0f;
    // The body is handed back to the walk at rest, as the tween it replaces would leave it.
    _rigidbody->SetVelocity({0.0f, FALL_VELOCITY, 0.0f});
    if (auto done = std::move(_onPushComplete)) {
        _onPushComplete = nullptr;
        done();
    }
}

void PlayerMove::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject.CompareTag("Bridge")) gameObject.SetLayer(BRIDGE_LAYER);
    if (other.gameObject.CompareTag("Climb") && !_climbing) {
        Climb* climb = other.gameObject.GetComponent<Climb>();
        if (!climb || !climb->IsUsable()) {
            // Without two step points the first step has nowhere to go; the entry is left alone.
            engine::Log::Warning("{}: \"Climb\" entry {} has no ladder of at least two steps", gameObject.Name(),
                                 other.gameObject.Name());
            return;
        }
        _climbScript = climb;
        _climbingAngles = climb->ParentAngles();
        _climbing = true;
        _climbLast = climb->LastStepIndex();
        if (climb->isClimb) {
            _climbstep = 0;
            ClimbingUp();
        } else {
            _climbstep = _climbLast;
            ClimbingDown();
        }
    }
}

void PlayerMove::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject.CompareTag("Bridge")) gameObject.SetLayer(NORMAL_LAYER);
}

void PlayerMove::ClimbingUp() {
    if (!_climbing || _nowClimbing || _climbstep >= _climbLast) return;
    ClimbTo(_climbstep + 1);
}

void PlayerMove::ClimbingDown() {
    if (!_climbing || _nowClimbing || _climbstep <= 0) return;
    ClimbTo(_climbstep - 1);
}

void PlayerMove::ClimbTo(int step) {
    Climb* climb = _climbScript.Get();
    engine::Transform* point = climb && step < static_cast<int>(climb->steps.size())
                                   ? climb->steps[static_cast<std::size_t>(step)].Get()
                                   : nullptr;
    if (!point) {
        // The ladder went away under the player (a reload of its area): let go rather than hang on it.
        _climbing = false;
        _nowClimbing = false;
        return;
    }
    _nowClimbing = true;
    _climbstep = step;
    engine::Tweens::Move(transform, point->Position(), CLIMB_STEP_SECONDS)
        .SetEase(engine::Ease::InSine)
        .SetLink(gameObject)
        .OnComplete([this] {
            _nowClimbing = false;
            if (_climbstep == _climbLast || _climbstep == 0) _climbing = false;
        });
}

void PlayerMove::EscapeJump(const Vector3& jumppPosition, std::function<void()> onComplete) {
    _jump = true;
    engine::Tweens::Jump(transform, jumppPosition, JUMP_POWER, 1, JUMP_SECONDS)
        .SetLink(gameObject)
        .OnComplete([this, onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
            _jump = false;
        });
}

}  // namespace game
