// Turns its object to a random heading once, so rows of identical props do not look copied.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class RandomRota : public engine::Component {
    ENGINE_COMPONENT(RandomRota, engine::Component)
public:
    void Start() override;
};

}  // namespace game
