// The panel shown when a stage starts; closing it lets the player move.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class GameStartPanel : public engine::Component {
    ENGINE_COMPONENT(GameStartPanel, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::Text> stageText;  // "STAGE 3 · UTAH" when set
    bool closeOnAnyPress = false;         // a tap anywhere (or a move key) starts the stage

    // Shows the panel, with the stage's number and state when the scene gives it a text for them.
    void Open(int stageIndex, const std::vector<std::pair<int, int>>& salesGoal, std::function<void()> onClose);
    // Closing is switching the panel off; the close action runs then.
    void Close() { gameObject.SetActive(false); }
    bool IsOpen() const { return gameObject.ActiveSelf(); }

    void Update() override;
    void OnDisable() override;

private:
    std::function<void()> _onClose;
};

}  // namespace game
