/*
 * Shows a stock's money in a text found under moneyContainer, looked up on enable or on an update
 * that finds none cached.
 */
#include "game/player/PlayerStockPanel.h"

#include "game/core/NumberFormat.h"

namespace game {

void PlayerStockPanel::FindText() {
    // Cleared first, so a missing container or text leaves no stale reference.
    _MoneyText = {};
    if (engine::GameObject* container = moneyContainer.Get())
        if (engine::Text* text = container->GetComponentInChildren<engine::Text>(true)) _MoneyText = text;
}

void PlayerStockPanel::OnEnable() {
    FindText();
}

void PlayerStockPanel::UpdateDisplayTexts(const PlayerStock& stock) {
    // The stage controller may refresh the panel before it was ever enabled.
    if (!_MoneyText) FindText();
    // Zero still shows the row; only a negative amount hides it.
    if (engine::GameObject* container = moneyContainer.Get()) container->SetActive(stock.money >= 0);
    if (engine::Text* text = _MoneyText.Get()) text->SetText(NumberFormat::N0(stock.money));
}

std::string PlayerStockPanel::ShownText() const {
    const engine::Text* text = _MoneyText.Get();
    return text ? text->GetText() : std::string();
}

}  // namespace game
