// The balloon over the goal counter that shows what is still missing. For now it keeps the last counts.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/ItemType.h"

namespace game {

class SalesGoalBalloon : public engine::Component {
public:
    using Remains = std::vector<std::pair<ItemType, int>>;
    void UpdateRequiredCounts(const Remains& remains) { _remains = remains; }
    const Remains& Shown() const { return _remains; }
    std::string_view TypeName() const override { return "SalesGoalBalloon"; }

private:
    Remains _remains;
};

}  // namespace game
