// The publisher's settings asset for the analytics keys of each platform.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/sdk/Analytics.h"

namespace game {

struct GameAnalyticsSettings {
    static constexpr const char* SETTING_RESOURCES_PATH = "VelkaPublishing/GameAnalyticsSettings";

    // Secrets: never logged, shown or written anywhere but the settings files.
    std::string gameAnalyticsIosGameKey, gameAnalyticsIosSecretKey;
    std::string gameAnalyticsAndroidGameKey, gameAnalyticsAndroidSecretKey;

    // The asset with the data directory's override over it; none when the asset is missing or unreadable.
    static std::optional<GameAnalyticsSettings> Load();

    // The keys the analytics SDK of the running platform reads (desktop plays the Android configuration).
    engine::sdk::AnalyticsSettings ForRunningPlatform() const;
};

}  // namespace game
