// A fresh process state for a test: the real assets, its own preferences store, a game context of its own
// (progress, settings, sound, master data, pools) and the random draws a new process starts with, so nothing
// is left over from an earlier test in the same process.
// Everything is put back when it goes. Tests declare it before or after their engine::Engine: the game
// context tolerates outliving the scene (its sound holder and pool roots are weak handles).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/sound/Sound.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace testing_support {

class FreshGameState {
public:
    explicit FreshGameState(std::unique_ptr<engine::PrefsBackend> prefs = std::make_unique<engine::MemoryPrefs>(),
                            bool rethrowCallbackErrors = true)
        : _previousRoot(engine::Resources::Root()), _previousRethrow(engine::Scene::RethrowCallbackErrors()) {
        engine::Resources::SetRoot(std::filesystem::path(LINENDASH_SOURCE_DIR) / "assets");
        _previousPrefs = engine::PlayerPrefs::UseBackend(std::move(prefs));
        engine::Scene::SetRethrowCallbackErrors(rethrowCallbackErrors);
        engine::Random::InitState(engine::Random::DefaultSeed);
        _context = std::make_unique<game::GameContext>();
    }
    ~FreshGameState() {
        _context.reset();
        engine::Scene::SetRethrowCallbackErrors(_previousRethrow);
        engine::PlayerPrefs::UseBackend(std::move(_previousPrefs));
        engine::Resources::SetRoot(_previousRoot);
    }
    FreshGameState(const FreshGameState&) = delete;
    FreshGameState& operator=(const FreshGameState&) = delete;

    game::GameContext& Context() { return *_context; }

private:
    std::filesystem::path _previousRoot;
    bool _previousRethrow;
    std::unique_ptr<engine::PrefsBackend> _previousPrefs;
    std::unique_ptr<game::GameContext> _context;
};

}  // namespace testing_support
