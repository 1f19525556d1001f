// The shop's screen UI: the money panel, the joystick, the settings button and panel, the start and clear panels.
#pragma once

#include "engine/scene/Scene.h"

namespace game {

class Game;

// Fills the stage controller's panel references; the player (and its joystick) must exist already.
void BuildShopHud(engine::Scene& scene, Game& game);

}  // namespace game
