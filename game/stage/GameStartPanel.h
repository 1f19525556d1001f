// The panel shown when a stage starts; closing it lets the player move.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class GameStartPanel : public engine::Component {
public:
    void Open(int /*stageIndex*/, const std::vector<std::pair<int, int>>& /*salesGoal*/,
              std::function<void()> onClose) {
        _onClose = std::move(onClose);
        _open = true;
        gameObject.SetActive(true);
    }
    void Close() {
        if (!_open) return;
        _open = false;
        gameObject.SetActive(false);
        if (auto done = std::move(_onClose)) done();
    }
    bool IsOpen() const { return _open; }
    std::string_view TypeName() const override { return "GameStartPanel"; }

private:
    std::function<void()> _onClose;
    bool _open = false;
};

}  // namespace game
