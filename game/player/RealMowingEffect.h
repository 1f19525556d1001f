// Sends a fresh copy of a template (an ear of the harvest) flying from a point into the player's backpack.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"

namespace game {

class Player;

class RealMowingEffect : public engine::Component {
    ENGINE_COMPONENT(RealMowingEffect, engine::Component)
public:
    engine::PrefabRef earPrefab;  // template configuration

    // The copy is not pooled: it is destroyed when it arrives.
    void Play(const engine::Vector3& emitPosition);

    void Start() override;

private:
    engine::Ref<Player> _player;
};

}  // namespace game
