// A fresh process state for a test: the real assets, its own preferences store, and none of the game's
// process-wide records or pools left over from an earlier test. Everything is put back when it goes.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/publishing/PublishingState.h"
#include "game/sound/Sound.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace testing_support {

class FreshGameState {
public:
    explicit FreshGameState(std::unique_ptr<engine::PrefsBackend> prefs = std::make_unique<engine::MemoryPrefs>(),
                            bool rethrowCallbackErrors = true)
        : _previousRoot(engine::Resources::Root()) {
        engine::Resources::SetRoot(std::filesystem::path(LINENDASH_SOURCE_DIR) / "assets");
        _previousPrefs = engine::PlayerPrefs::UseBackend(std::move(prefs));
        Reset();
        engine::Scene::SetRethrowCallbackErrors(rethrowCallbackErrors);
    }
    ~FreshGameState() {
        engine::Scene::SetRethrowCallbackErrors(false);
        Reset();
        game::MasterData::Reset();
        engine::PlayerPrefs::UseBackend(std::move(_previousPrefs));
        engine::Resources::SetRoot(_previousRoot);
    }
    FreshGameState(const FreshGameState&) = delete;
    FreshGameState& operator=(const FreshGameState&) = delete;

private:
    static void Reset() {
        game::Sound::Reset();
        game::PermanentStore::ResetInstance();
        game::ConfigStore::ResetInstance();
        game::ObjectPoolManager::Reset();
    }
    std::filesystem::path _previousRoot;
    std::unique_ptr<engine::PrefsBackend> _previousPrefs;
    // A run of its own for the publisher facade: no live facade, no queued events.
    game::PublishingState _publishing;
};

}  // namespace testing_support
