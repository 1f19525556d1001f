/*
 * Reads and writes the play position and speed of the model's default clip, with each accessor
 * going through one lookup that tolerates a missing player, clip or state.
 */
#include "game/contribution/MillModel.h"

namespace game {

engine::AnimationState* MillModel::ClipState() const {
    if (!animation || !animation->Clip()) return nullptr;
    // Looked up by name on each call, so a replaced default clip is followed.
    return animation->State(animation->Clip()->name);
}

float MillModel::AnimationNormalizedTime() const {
    const engine::AnimationState* state = ClipState();
    return state ? state->NormalizedTime() : 0.0f;
}

void MillModel::SetAnimationNormalizedTime(float normalizedTime) {
    if (engine::AnimationState* state = ClipState()) state->SetNormalizedTime(normalizedTime);
}

float MillModel::AnimationSpeed() const {
    const engine::AnimationState* state = ClipState();
    return state ? state->speed : 0.0f;
}

void MillModel::SetAnimationSpeed(float speed) {
    if (engine::AnimationState* state = ClipState()) state->speed = speed;
}

}  // namespace game
