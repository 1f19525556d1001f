/*
 * Keeps one scale tween at a time: ScaleTo kills the old one first, so two never write the scale
 * together.
 */
#include "game/stage/SmoothScaler.h"

#include "engine/scene/GameObject.h"

namespace game {

void SmoothScaler::ScaleTo(float scaleRatio) {
    _scaleTween.Kill();
    _scaleTween = engine::Tweens::Scale(transform, engine::Vector3(1.0f) * scaleRatio, SCALE_SECONDS)
                      .SetEase(engine::Ease::InOutSine)
                      .SetLink(gameObject);
}

}  // namespace game
