// The balloon over the goal counter that shows what is still missing: one count row per goal pair.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/ItemType.h"
#include "game/player/ItemCountRow.h"

namespace game {

class SmoothScaler;

class SalesGoalBalloon : public engine::Component {
    ENGINE_COMPONENT(SalesGoalBalloon, engine::Component)
public:
    using Remains = std::vector<std::pair<ItemType, int>>;
    // --- Scene configuration
    std::vector<engine::Ref<engine::Image>> balloons;  // entry n-1 is the background for n goal rows
    std::vector<engine::Ref<ItemCountRow>> itemCountRows;
    float _shrinkRatio = 1.0f;  // the balloon's scale while the player is away from the counter

    // Below 1 the balloon goes away; otherwise the background for `count` rows, every row hidden until
    // the counts arrive.
    void Show(int count);
    // Row i shows entry i; entries beyond the rows are kept but not shown.
    void UpdateRequiredCounts(const Remains& remains);
    void Hide();
    void Expand();
    void Shrink();

    const Remains& Shown() const { return _remains; }

    void OnEnable() override;

private:
    engine::Ref<SmoothScaler> _smoothScaler;
    Remains _remains;
};

}  // namespace game
