// Draws the debug button and, while it is open, the debug menu with the development build's toolkit. It
// only moves the menu's controls and presses its buttons: what they do is the menu's.
#pragma once

#include "engine/platform/DebugPanel.h"
#include "engine/scene/Ref.h"

namespace game {

class DebugButton;
class Menu;
class ZoomCameraForRecording;

class DebugMenuGui : public engine::DebugPanel {
    ENGINE_COMPONENT(DebugMenuGui, engine::DebugPanel)
public:
    engine::Ref<DebugButton> button;
    engine::Ref<Menu> menu;
    engine::Ref<ZoomCameraForRecording> zoom;  // switched by the menu's recording check box
    bool showTimer = true;

    void OnDebugGui() override;

private:
    void DrawMenu(Menu& m);
};

}  // namespace game
