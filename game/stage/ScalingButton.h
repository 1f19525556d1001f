// A button that pulses gently while it can be pressed, so the player's eye goes to it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace game {

class ScalingButton : public engine::Component {
    ENGINE_COMPONENT(ScalingButton, engine::Component)
public:
    static constexpr float LOOP_DURATION = 0.66f;  // seconds of one pulse
    static constexpr float ORIGINAL_SCALE = 1.0f;
    static constexpr float MAX_SCALE = 1.025f;
    static constexpr float MIN_SCALE = 0.975f;

    // Makes the button pressable or not, and pulses exactly while it is.
    void SetInteractive(bool isInteractive);
    bool IsPulsing() const { return _sequence.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void StartPulse();
    void StopPulse();
    engine::Sequence _sequence;
};

}  // namespace game
