/*
 * Shows the stage's label and reports when the panel goes away. Open fills the text, switches the
 * object on and keeps the close action. Close only switches the object off, so the action runs
 * from OnDisable, whichever way the panel was disabled.
 */
#include "game/stage/GameStartPanel.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/stage/UnitedStates.h"

namespace game {

void GameStartPanel::Open(int stageIndex, const std::vector<std::pair<int, int>>& /*salesGoal*/,
                          std::function<void()> onClose) {
    if (gameObject.ActiveSelf()) engine::Log::Warning("すでに開かれている GameStartPanel をさらに Open しました");
    if (engine::Text* text = stageText.Get()) {
        // The index counts from zero: 2 gives "STAGE 3".
        std::string label = fmt::format("STAGE {}", stageIndex + 1);
        // Stages travel the map's states in order; past its end the number alone is shown.
        if (stageIndex >= 0 && stageIndex < UnitedStates::Count)
            label += " \u00B7 " + UnitedStates::Get(stageIndex).UpperName();
        text->SetText(label);
    }
    gameObject.SetActive(true);
    _onClose = std::move(onClose);
}

void GameStartPanel::Update() {
    if (closeOnAnyPress && engine::Input::GetPointerDown()) Close();
}

void GameStartPanel::OnDisable() {
    // Lowers the object's own flag even when Close was not the cause, so IsOpen, which reads that
    // flag, agrees.
    gameObject.SetActive(false);
    if (_onClose) _onClose();
}

}  // namespace game
