/*
 * Pulses a button's scale in an endless loop tied to whether it can be pressed. OnEnable and
 * SetInteractive start the loop, OnDisable and SetInteractive(false) stop it, and both ways go
 * through StopPulse so that one sequence runs at a time.
 */
#include "game/stage/ScalingButton.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

using engine::Vector3;

namespace {
// One linear step of the pulse that always begins at `from`, whatever the scale was when the loop came round.
engine::Tween Step(engine::Transform& t, float from, float to, float seconds) {
    // The setter holds a plain reference to the transform, so the tween must not outlive it;
    // StartPulse links the sequence to the object.
    return engine::Tweens::To([from] { return Vector3(from, from, 1.0f); },
                              [&t](const Vector3& v) { t.SetLocalScale(Vector3(v.x, v.y, 1.0f)); },
                              Vector3(to, to, 1.0f), seconds)
        .SetEase(engine::Ease::Linear)
        .SetTarget(&t);
}
}  // namespace

void ScalingButton::OnEnable() {
    auto* button = gameObject.GetComponent<engine::Button>();
    if (button && button->IsInteractable()) StartPulse();
}

void ScalingButton::OnDisable() {
    StopPulse();
}

void ScalingButton::SetInteractive(bool isInteractive) {
    if (auto* button = gameObject.GetComponent<engine::Button>())
        button->SetInteractable(isInteractive);
    else
        engine::Log::Warning("{}: ScalingButton has no Button on its object", gameObject.Name());
    if (isInteractive)
        StartPulse();
    else
        StopPulse();
}

void ScalingButton::StartPulse() {
    StopPulse();
    _sequence = engine::Tweens::NewSequence();
    // Quarter, half, quarter of 0.66 s: 0.025 up in 0.165 s, 0.05 down in 0.33 s, 0.025 back in
    // 0.165 s, so the speed is the same throughout.
    _sequence.Append(Step(transform, ORIGINAL_SCALE, MAX_SCALE, LOOP_DURATION * 0.25f))
        .Append(Step(transform, MAX_SCALE, MIN_SCALE, LOOP_DURATION * 0.5f))
        .Append(Step(transform, MIN_SCALE, ORIGINAL_SCALE, LOOP_DURATION * 0.25f));
    _sequence.SetLoops(-1).SetLink(gameObject);
}

void ScalingButton::StopPulse() {
    _sequence.Kill();
    _sequence = engine::Sequence();
    // A kill can come in mid-pulse, so the scale is put back by hand.
    transform.SetLocalScale(Vector3(1.0f, 1.0f, 1.0f));
}

}  // namespace game
