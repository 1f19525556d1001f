/*
 * Shows a count or a fraction as text; both forms go through one method that remembers the last
 * kind and text and leaves the widgets alone when neither differs.
 */
#include "game/player/ItemCountRow.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "game/core/NumberFormat.h"

namespace game {

void ItemCountRow::Show(ItemType itemType, int count) {
    ShowText(itemType, std::to_string(count));
}

void ItemCountRow::ShowAsFraction(ItemType itemType, int numerator, int denominator) {
    ShowText(itemType, NumberFormat::N0(numerator) + "/" + NumberFormat::N0(denominator));
}

void ItemCountRow::Hide() {
    gameObject.SetActive(false);
}

void ItemCountRow::OnEnable() {
    ShowText(_currentItemType, _currentText);
}

void ItemCountRow::ShowText(ItemType itemType, const std::string& text) {
    // Comes before the comparisons, so a row put away by Hide returns even when its text is
    // unchanged.
    gameObject.SetActive(true);
    // Only what changed is touched, so a balloon refreshed every frame does not re-lay its text out.
    if (itemType != _currentItemType) {
        _currentItemType = itemType;
        if (engine::Image* icon = iconMoney.Get()) {
            // Switched off first, so a change to a kind other than Money leaves the icon hidden.
            icon->gameObject.SetActive(false);
            if (itemType == ItemType::Money) icon->gameObject.SetActive(true);
        }
    }
    if (text != _currentText) {
        _currentText = text;
        if (engine::Text* t = countText.Get()) t->SetText(text);
    }
}

}  // namespace game
