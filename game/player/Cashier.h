// The cashier where customers leave their money. Its money heap arrives with the player's interactions.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Cashier : public engine::Component {
public:
    std::string_view TypeName() const override { return "Cashier"; }
};

}  // namespace game
