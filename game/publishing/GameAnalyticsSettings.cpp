/*
 * Reads the analytics keys of both platforms from layered JSON and hands out the pair for the
 * running one. Load returns nothing when the asset cannot be used, but a single absent or mistyped
 * key just keeps its default, so a returned value does not prove that each key was set.
 */
#include "game/publishing/GameAnalyticsSettings.h"

#include "engine/core/Log.h"
#include "game/publishing/LayeredJson.h"
#include "game/publishing/PublishingState.h"

namespace game {

std::optional<GameAnalyticsSettings> GameAnalyticsSettings::Load() {
    const LayeredJson json = LoadLayeredJson(SETTING_RESOURCES_PATH, PublishingState::Current().DataDir());
    if (!json.ok) {
        engine::Log::Warning("Analytics settings: {}", json.error);
        return std::nullopt;
    }
    // Warnings name the player's file once it has been merged, even for a value that came from the
    // assets.
    const std::string source = json.userFileApplied ? json.userFile.string() : std::string(SETTING_RESOURCES_PATH);
    GameAnalyticsSettings settings;
    ReadField(json.value, "gameAnalyticsIosGameKey", settings.gameAnalyticsIosGameKey, source);
    ReadField(json.value, "gameAnalyticsIosSecretKey", settings.gameAnalyticsIosSecretKey, source);
    ReadField(json.value, "gameAnalyticsAndroidGameKey", settings.gameAnalyticsAndroidGameKey, source);
    ReadField(json.value, "gameAnalyticsAndroidSecretKey", settings.gameAnalyticsAndroidSecretKey, source);
    return settings;
}

engine::sdk::AnalyticsSettings GameAnalyticsSettings::ForRunningPlatform() const {
#if defined(__APPLE__)
    // The pair is picked at compile time, not from the settings.
    return {gameAnalyticsIosGameKey, gameAnalyticsIosSecretKey};
#else
    return {gameAnalyticsAndroidGameKey, gameAnalyticsAndroidSecretKey};
#endif
}

}  // namespace game
