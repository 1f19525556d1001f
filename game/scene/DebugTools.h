// The development build's tools in the shop: the debug button and menu, the play timer, the recording zoom.
// Built in every build; the button and the timer remove themselves where they do not belong.
#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/scene/ShopLevel.h"

namespace game {
class Game;
}

namespace game::DebugTools {

void Build(engine::Scene& scene, const ShopLevel& level, Game& game, engine::Camera& mainCamera);

}  // namespace game::DebugTools
