#include "game/GameSetup.h"

#include "engine/platform/Engine.h"

namespace game {

const char* FirstSceneName() { return "Shop"; }

void RegisterScenes(engine::Engine& engine) {
    // The shop scene is built by game/scene once the stage controller exists; until then it is empty.
    engine.Scenes().Register(FirstSceneName(), [](engine::Scene&) {});
}

}  // namespace game
