#include "game/effects/Vibrator.h"

#include "engine/scene/GameObject.h"

namespace game {

void Vibrator::Awake() {
    _initialPosition = transform.LocalPosition();
}

void Vibrator::OnEnable() {
    // The 20 degrees tilt the swing off the model's x axis, so a row of machines does not shake in step.
    const engine::Vector3 direction =
        engine::math::Euler(0.0f, moveAngleOffset - 20.0f, 0.0f) * engine::Vector3(1, 0, 0);
    const engine::Vector3 swing = direction * distance * 0.5f;
    _vibrationTween.Kill();
    _vibrationTween = engine::Tweens::NewSequence();
    _vibrationTween
        .Append(engine::Tweens::LocalMove(transform, _initialPosition + swing, interval * 0.5f)
                    .SetEase(engine::Ease::InOutSine))
        .Append(engine::Tweens::LocalMove(transform, _initialPosition - swing, interval * 0.5f)
                    .SetEase(engine::Ease::InOutSine));
    _vibrationTween.SetLoops(-1, engine::LoopType::Restart).SetLink(gameObject);
}

void Vibrator::OnDisable() {
    _vibrationTween.Kill();
    transform.SetLocalPosition(_initialPosition);
}

}  // namespace game
