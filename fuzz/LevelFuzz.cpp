// The level reader from any text, and for every level it accepts, the whole shop built from it and a few
// frames played: a clear error naming the field, or a scene that runs. Never a crash, an abort inside the
// physics, or undefined behaviour.
#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GameContext.h"
#include "game/scene/ShopLevel.h"
#include "game/scene/ShopSceneBuilder.h"

namespace {
engine::Engine* g_engine = nullptr;
const game::ShopLevel* g_level = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // The game's process-wide state for the whole run, as main holds it.
    new game::GameContext;
    fuzz::UseShippedAssets();
    engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    // One engine (with its own physics world) for the whole run, as a game has; every input reloads the scene
    // in it. It is never destroyed: at exit it would outlive the engine's own static registries.
    auto* engine = new engine::Engine;
    g_engine = engine;
    engine->Scenes().Register("FuzzedShop", [](engine::Scene& scene) { game::BuildShopScene(scene, *g_level); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::ShopLevel level;
    try {
        level = game::ShopLevel::Parse(fuzz::Text(data, size), "levels/shop.json");
    } catch (const game::LevelError&) {
        return 0;
    }
    g_level = &level;
    g_engine->Scenes().LoadNow("FuzzedShop");
    for (int i = 0; i < 3; ++i) g_engine->Frame(1.0f / 60.0f);
    g_level = nullptr;
    return 0;
}
