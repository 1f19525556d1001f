#include "game/effects/ItemRotate.h"

#include "engine/scene/GameObject.h"

namespace game {

void ItemRotate::Update() {
    transform.SetLocalRotation(transform.LocalRotation() * engine::math::Euler(rotateVector3));
}

}  // namespace game
