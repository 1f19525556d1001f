// The screen panel with the money the player carries, in grouped thousands.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/store/PlayerStock.h"

namespace game {

class PlayerStockPanel : public engine::Component {
    ENGINE_COMPONENT(PlayerStockPanel, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::GameObject> moneyContainer;  // the money row; its text is found among its children

    void UpdateDisplayTexts(const PlayerStock& stock);
    // What the money text says now (empty before the first update).
    std::string ShownText() const;

    void OnEnable() override;

private:
    void FindText();

    engine::Ref<engine::Text> _MoneyText;
};

}  // namespace game
