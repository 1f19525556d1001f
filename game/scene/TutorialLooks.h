// The first stage's tutorial in the shop: its instruction (circle, arrow and drag hint) and what it watches.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"
#include "game/scene/AreaLooks.h"
#include "game/scene/ShopLevel.h"

namespace game {
class Game;
class Tutorial;
}  // namespace game

namespace game::TutorialLooks {

// Nothing when the level has no tutorial. Call after the areas, the cashier and the screen panels are built.
Tutorial* Build(engine::Scene& scene, const ShopLevel& level, Game& game,
                const std::vector<AreaLooks::BuiltArea>& areas);

}  // namespace game::TutorialLooks
