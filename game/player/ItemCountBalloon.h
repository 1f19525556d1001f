// A world balloon with a count fraction that grows when the player comes near and shrinks when it leaves.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/ItemType.h"
#include "game/player/ItemCountRow.h"
#include "game/stage/SmoothScaler.h"

namespace game {

class ItemCountBalloon : public engine::Component {
    ENGINE_COMPONENT(ItemCountBalloon, engine::Component)
public:
    // --- Template configuration
    engine::Ref<ItemCountRow> itemCountRow;

    void ShowAsFraction(ItemType itemType, int numerator, int denominator);
    void Expand();
    void Shrink();

    float ShrinkRatio() const { return _shrinkRatio; }

    void OnEnable() override;

private:
    engine::Ref<SmoothScaler> _smoothScaler;
    float _shrinkRatio = 0.55f;
};

}  // namespace game
