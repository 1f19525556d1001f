#include "game/stage/InstructionPulse.h"

#include <cmath>
#include <numbers>

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace game {

void InstructionPulse::OnEnable() {
    if (!_captured) {
        _restScale = transform.LocalScale();
        _restPosition = transform.LocalPosition();
        _captured = true;
    }
    _phase = 0.0f;
}

void InstructionPulse::Update() {
    // Unscaled: the marker keeps breathing while a camera focus or a pause holds the game.
    _phase += engine::Time::unscaledDeltaTime();
    const float wave = 0.5f - 0.5f * std::cos(_phase / period * 2.0f * std::numbers::pi_v<float>);  // 0 → 1 → 0
    transform.SetLocalScale(_restScale * (1.0f - scaleAmplitude + 2.0f * scaleAmplitude * wave));
    transform.SetLocalPosition(_restPosition + engine::Vector3{0.0f, bobHeight * wave, 0.0f});
}

}  // namespace game
