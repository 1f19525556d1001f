// The player's settings record: sound and vibration switches, saved with a flush on every change.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace game {

class ConfigStore {
public:
    static constexpr const char* SCHEME_VERSION = "0.1";
    static constexpr const char* PlayerPrefsKey = "ConfigStore";

    // --- Stored fields, in stored order
    std::string schemeVersion;      // "" until loaded or initialised
    bool soundEnabled = false;      // music and sound effects are played
    bool vibrationEnabled = false;  // vibration is played

    // The game context's record.
    static ConfigStore& Instance();

    void LoadFromPlayerPrefs();
    void Save();
    void Clear();

    void ToJson(nlohmann::ordered_json& out) const;
    void FromJson(const nlohmann::json& in);

private:
    void Initialize();
};

}  // namespace game
