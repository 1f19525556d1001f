// What the executable and the scenario tests call to put the game into an engine.
#pragma once

#include <filesystem>

namespace engine {
class App;
class Engine;
}  // namespace engine

namespace game {

// Registers the game's scenes with the engine.
void RegisterScenes(engine::Engine& engine);
// The scene the game starts in.
const char* FirstSceneName();

}  // namespace game
