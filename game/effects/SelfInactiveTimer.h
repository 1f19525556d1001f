// Switches its object off a while after every activation, which hands a pooled effect back to its pool.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class SelfInactiveTimer : public engine::Component {
    ENGINE_COMPONENT(SelfInactiveTimer, engine::Component)
public:
    float destroyTime = 1.5f;  // seconds of game time

    void OnEnable() override;
};

}  // namespace game
