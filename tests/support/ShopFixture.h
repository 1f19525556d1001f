// The real shop for tests that look at it whole: its assets, a fresh store, and a way to fill every area.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/storage/PrefsBackend.h"
#include "support/FreshGameState.h"
#include "support/TempDir.h"

namespace engine {
class Engine;
}
namespace game {
class Game;
}

namespace testing_support {

// Points the resources at the repository's assets and the preferences at a temp database, with a game
// context of its own; everything is put back on destruction.
class ShopEnvironment {
public:
    ShopEnvironment();
    ~ShopEnvironment();
    ShopEnvironment(const ShopEnvironment&) = delete;
    ShopEnvironment& operator=(const ShopEnvironment&) = delete;

private:
    TempDir _dir;
    FreshGameState _state;
};

// Loads the shop into `engine` and runs its first frame; the stage controller.
game::Game& LoadShop(engine::Engine& engine);
// The shop as a player past the first stage's tutorial has it: no instruction, and no camera focus that
// holds the player still once the start panel closes. For tests of something else that walk a fresh save.
void PutTutorialBehind(engine::Engine& engine);
// What the busiest shop shows at once: a customer at every bed (every other one a VIP), the cashier's
// heap full, and every effect playing.
void FillShop(game::Game& game);
// Switches the assistants off, for tests that serve every bed by hand and count what that brings.
void SendAssistantsHome(game::Game& game);

}  // namespace testing_support
