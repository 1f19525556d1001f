#include "game/GameSetup.h"

#include "engine/runtime/Engine.h"
#include "game/scene/ShopLevel.h"
#include "game/scene/ShopSceneBuilder.h"

namespace game {

const char* FirstSceneName() {
    return "Shop";
}

void RegisterScenes(engine::Engine& engine) {
    // Read at every load, so a stage change picks up the level as it is on disk.
    engine.Scenes().Register(FirstSceneName(), [](engine::Scene& scene) { BuildShopScene(scene, ShopLevel::Load()); });
}

}  // namespace game
