// The screens that frame a stage: the start card, the clear panel with its stamp, and the world map.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

class Game;

// Builds the three panels under the HUD's canvas (all hidden until opened) and gives them to the controller.
void BuildStagePanels(engine::Scene& scene, engine::Transform& canvas, Game& game);

namespace StagePanels {
// The map's grid: where each of the twenty states sits, in tiles from the upper-left corner.
struct Tile {
    int column, row;
};
Tile TileOfState(int stateIndex);
inline constexpr int MapColumns = 11, MapRows = 8;
inline constexpr float TileSize = 60.0f;  // canvas units
}  // namespace StagePanels

}  // namespace game
