// The settings record from any stored text: never a crash, and a record that reads back as itself.
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "game/core/GameContext.h"
#include "game/store/ConfigStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // The game's process-wide state for the whole run, as main holds it.
    new game::GameContext;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    engine::PlayerPrefs::SetString(game::ConfigStore::PlayerPrefsKey, fuzz::Text(data, size));
    game::ConfigStore settings;
    settings.LoadFromPlayerPrefs();
    if (settings.schemeVersion != game::ConfigStore::SCHEME_VERSION) std::abort();
    settings.Save();
    game::ConfigStore again;
    again.LoadFromPlayerPrefs();
    if (again.soundEnabled != settings.soundEnabled || again.vibrationEnabled != settings.vibrationEnabled)
        std::abort();
    return 0;
}
