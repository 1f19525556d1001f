// A count, or a fraction of two counts, with the money icon when the kind is money.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ItemType.h"

namespace game {

class ItemCountRow : public engine::Component {
    ENGINE_COMPONENT(ItemCountRow, engine::Component)
public:
    // --- Scene or template configuration
    engine::Ref<engine::Image> iconMoney;
    engine::Ref<engine::Text> countText;

    // A plain decimal count, no grouping.
    void Show(ItemType itemType, int count);
    // "{0:N0}/{1:N0}" in the player's culture.
    void ShowAsFraction(ItemType itemType, int numerator, int denominator);
    void Hide();

    ItemType CurrentItemType() const { return _currentItemType; }
    const std::string& CurrentText() const { return _currentText; }

    void OnEnable() override;

private:
    void ShowText(ItemType itemType, const std::string& text);

    ItemType _currentItemType = ItemType::None;
    std::string _currentText;
};

}  // namespace game
