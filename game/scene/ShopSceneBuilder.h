// Builds the shop scene from its level data: controller, player, cameras, areas with beds, servers, routes, panels.
#pragma once

#include "engine/scene/Scene.h"
#include "game/scene/ShopLevel.h"

namespace game {

void BuildShopScene(engine::Scene& scene, const ShopLevel& level);

}  // namespace game
