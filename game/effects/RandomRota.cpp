/*
 * Replaces the whole local rotation, so a tilt set in the scene is lost.
 */
#include "game/effects/RandomRota.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

namespace game {

void RandomRota::Start() {
    transform.SetLocalRotation(engine::math::Euler(0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f));
}

}  // namespace game
