// Base of item-bearing scene objects that are harvested rather than picked up (trees, garden beds).
#pragma once

#include "engine/scene/Component.h"
#include "game/core/ItemType.h"

namespace game {

class BaseFruit : public engine::Component {
    ENGINE_COMPONENT(BaseFruit, engine::Component)
public:
    game::ItemType itemType = game::ItemType::None;  // template configuration

    game::ItemType ItemType() const { return itemType; }
    virtual bool IsTreeFruit() const = 0;
    virtual bool IsGardenFruit() const = 0;
    virtual void Mow() = 0;
};

}  // namespace game
