// The balloon over the goal counter that shows what is still missing: one count row per goal pair.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/ItemType.h"
#include "game/player/ItemCountRow.h"

namespace game {

class SalesGoalBalloon : public engine::Component {
public:
    using Remains = std::vector<std::pair<ItemType, int>>;
    // --- Scene configuration
    std::vector<engine::Ref<ItemCountRow>> itemCountRows;

    // Row i shows entry i; entries beyond the rows are kept but not shown.
    void UpdateRequiredCounts(const Remains& remains) {
        _remains = remains;
        for (std::size_t i = 0; i < remains.size() && i < itemCountRows.size(); ++i)
            if (ItemCountRow* row = itemCountRows[i].Get()) row->Show(remains[i].first, remains[i].second);
    }
    const Remains& Shown() const { return _remains; }
    std::string_view TypeName() const override { return "SalesGoalBalloon"; }

private:
    Remains _remains;
};

}  // namespace game
