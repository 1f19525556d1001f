// The panel shown when a stage starts; closing it lets the player move.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class GameStartPanel : public engine::Component {
public:
    // Shows the panel. The stage and its goal are the scene's to show (its texts are set by whoever builds it).
    void Open(int stageIndex, const std::vector<std::pair<int, int>>& salesGoal, std::function<void()> onClose);
    // Closing is switching the panel off; the close action runs then.
    void Close() { gameObject.SetActive(false); }
    bool IsOpen() const { return gameObject.ActiveSelf(); }

    void OnDisable() override;
    std::string_view TypeName() const override { return "GameStartPanel"; }

private:
    std::function<void()> _onClose;
};

}  // namespace game
