/*
 * Loads, saves and resets the settings record that the game context holds. Loading starts from the
 * defaults and takes the two switches only from a record of the current scheme, so missing,
 * outdated or unreadable data leaves both on.
 */
#include "game/store/ConfigStore.h"

#include "engine/core/Log.h"
#include "game/core/GameContext.h"
#include "game/store/PlayerPrefsRepository.h"

namespace game {

ConfigStore& ConfigStore::Instance() {
    return GameContext::Get().Settings();
}

void ConfigStore::Initialize() {
    schemeVersion = SCHEME_VERSION;
    soundEnabled = true;
    vibrationEnabled = true;
}

void ConfigStore::LoadFromPlayerPrefs() {
    Initialize();
    try {
        auto stored = PlayerPrefsRepository::Load<ConfigStore>(PlayerPrefsKey);
        if (!stored || stored->schemeVersion != SCHEME_VERSION) return;
        soundEnabled = stored->soundEnabled;
        vibrationEnabled = stored->vibrationEnabled;
    } catch (const std::exception& e) {
        // Set aside first, because the next Save writes to the same key.
        const std::string kept = PlayerPrefsRepository::KeepAside(PlayerPrefsKey, "settings");
        engine::Log::Warning("Settings could not be read ({}); {}; using the defaults", e.what(), kept);
        Initialize();
    }
}

void ConfigStore::Save() {
    // The last argument asks for the flush.
    PlayerPrefsRepository::Set(PlayerPrefsKey, *this, true);
}

void ConfigStore::Clear() {
    // Only the stored record is removed; the defaults stay in memory until the next Save.
    PlayerPrefsRepository::Delete(PlayerPrefsKey);
    Initialize();
}

void ConfigStore::ToJson(nlohmann::ordered_json& out) const {
    out["schemeVersion"] = schemeVersion;
    out["soundEnabled"] = soundEnabled;
    out["vibrationEnabled"] = vibrationEnabled;
}

void ConfigStore::FromJson(const nlohmann::json& in) {
    ReadField(in, "schemeVersion", schemeVersion);
    ReadField(in, "soundEnabled", soundEnabled);
    ReadField(in, "vibrationEnabled", vibrationEnabled);
}

}  // namespace game
