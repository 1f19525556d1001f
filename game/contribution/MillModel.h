// The animated model of a mill: its shake and the play position and pace of its motion clip, for a mill
// factory's motions to drive.
#pragma once

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/effects/Vibrator.h"

namespace game {

class MillModel : public engine::Component {
    ENGINE_COMPONENT(MillModel, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<game::Vibrator> vibrator;
    engine::Ref<engine::ClipPlayer> animation;  // its default clip is the mill's motion

    game::Vibrator* Vibrator() const { return vibrator.Get(); }

    // The default clip's state; reads answer 0 and writes do nothing without one.
    float AnimationNormalizedTime() const;
    void SetAnimationNormalizedTime(float normalizedTime);
    float AnimationSpeed() const;
    void SetAnimationSpeed(float speed);

private:
    engine::AnimationState* ClipState() const;
};

}  // namespace game
