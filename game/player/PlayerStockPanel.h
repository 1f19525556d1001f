// The carried-money display. For now it only keeps the amount it was last given.
#pragma once

#include "engine/scene/Component.h"
#include "game/store/PlayerStock.h"

namespace game {

class PlayerStockPanel : public engine::Component {
public:
    void UpdateDisplayTexts(const PlayerStock& stock) { _money = stock.money; }
    int ShownMoney() const { return _money; }
    std::string_view TypeName() const override { return "PlayerStockPanel"; }

private:
    int _money = 0;
};

}  // namespace game
