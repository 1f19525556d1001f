// Shakes its object back and forth about where it stood, for example a working machine.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace game {

class Vibrator : public engine::Component {
    ENGINE_COMPONENT(Vibrator, engine::Component)
public:
    float interval = 0.2f;         // seconds for one swing out and back
    float distance = 0.08f;        // world units from one end of the swing to the other
    float moveAngleOffset = 0.0f;  // degrees about the vertical axis

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const engine::Vector3& InitialPosition() const { return _initialPosition; }
    bool IsShaking() const { return _vibrationTween.IsActive(); }

private:
    engine::Sequence _vibrationTween;
    engine::Vector3 _initialPosition{0.0f};
};

}  // namespace game
