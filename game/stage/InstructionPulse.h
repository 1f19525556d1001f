// Keeps an instruction marker moving so the eye finds it: a breathing scale and an optional bob.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class InstructionPulse : public engine::Component {
    ENGINE_COMPONENT(InstructionPulse, engine::Component)
public:
    float period = 0.9f;           // s of one breath
    float scaleAmplitude = 0.15f;  // fraction of the rest scale, each way
    float bobHeight = 0.0f;        // m the marker rises above its rest place at the top of a breath

    void OnEnable() override;
    void Update() override;

private:
    bool _captured = false;
    engine::Vector3 _restScale{1.0f}, _restPosition{0.0f};
    float _phase = 0.0f;  // s since shown: every showing starts from rest
};

}  // namespace game
