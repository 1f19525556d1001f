/*
 * Multiplies a cached turn onto the right of the local rotation, so it acts about the object's own
 * axes.
 */
#include "game/effects/ItemRotate.h"

#include "engine/scene/GameObject.h"

namespace game {

void ItemRotate::Update() {
    if (!_hasTurn || rotateVector3 != _turnFor) {
        _turn = engine::math::Euler(rotateVector3);
        _turnFor = rotateVector3;
        _hasTurn = true;
    }
    transform.SetLocalRotation(transform.LocalRotation() * _turn);
}

}  // namespace game
