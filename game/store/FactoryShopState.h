// A contributable record the progress store keeps and resets; nothing in the shop reads it.
#pragma once

#include "game/store/BaseContributableState.h"

namespace game {

class FactoryShopState : public BaseContributableState {
public:
    bool operator==(const FactoryShopState&) const = default;
    FactoryShopState() = default;
};

}  // namespace game
