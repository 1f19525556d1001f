// The stored state of one unlockable area.
#pragma once

#include "game/store/BaseFactoryState.h"

namespace game {

class OpenConditionState : public BaseFactoryState {
public:
    bool operator==(const OpenConditionState&) const = default;
    OpenConditionState() = default;
};

}  // namespace game
