/*
 * Closes the menu at start and leaves the button active only in development builds; a click then
 * toggles the menu.
 */
#include "game/debug/DebugButton.h"

#include "engine/core/Build.h"
#include "engine/scene/GameObject.h"
#include "game/debug/Menu.h"

namespace game {

DebugButton::DebugButton() : developmentBuild(engine::DevelopmentBuild) {}

void DebugButton::Start() {
    // Switched off directly, because ToggleActive would also set the time scale.
    if (Menu* m = menu.Get()) m->gameObject.SetActive(false);
    gameObject.SetActive(true);
    if (!developmentBuild) gameObject.SetActive(false);
}

void DebugButton::OnClick() {
    if (Menu* m = menu.Get()) m->ToggleActive();
}

}  // namespace game
