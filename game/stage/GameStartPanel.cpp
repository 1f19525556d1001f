#include "game/stage/GameStartPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void GameStartPanel::Open(int /*stageIndex*/, const std::vector<std::pair<int, int>>& /*salesGoal*/,
                          std::function<void()> onClose) {
    if (gameObject.ActiveSelf()) engine::Log::Warning("すでに開かれている GameStartPanel をさらに Open しました");
    gameObject.SetActive(true);
    _onClose = std::move(onClose);
}

void GameStartPanel::OnDisable() {
    gameObject.SetActive(false);
    if (_onClose) _onClose();
}

}  // namespace game
