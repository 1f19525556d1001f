#include "game/store/ConfigStore.h"

#include <memory>

#include "engine/core/Log.h"
#include "game/store/PlayerPrefsRepository.h"

namespace game {

namespace {
std::unique_ptr<ConfigStore>& Slot() {
    static std::unique_ptr<ConfigStore> instance;
    return instance;
}
}  // namespace

ConfigStore& ConfigStore::Instance() {
    if (!Slot()) Slot() = std::make_unique<ConfigStore>();
    return *Slot();
}

void ConfigStore::ResetInstance() { Slot().reset(); }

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
        const std::string kept = PlayerPrefsRepository::KeepAside(PlayerPrefsKey, "settings");
        engine::Log::Warning("Settings could not be read ({}); {}; using the defaults", e.what(), kept);
        Initialize();
    }
}

void ConfigStore::Save() { PlayerPrefsRepository::Set(PlayerPrefsKey, *this, true); }

void ConfigStore::Clear() {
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
