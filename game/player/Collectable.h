// A carriable item object (a money package or a field item). For now: its kind and its collider switch.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/ItemType.h"

namespace game {

class Collectable : public engine::Component {
public:
    ItemType itemType = ItemType::None;

    void DisableCollider() { _colliderEnabled = false; }
    bool ColliderEnabled() const { return _colliderEnabled; }
    std::string_view TypeName() const override { return "Collectable"; }

private:
    bool _colliderEnabled = true;
};

}  // namespace game
