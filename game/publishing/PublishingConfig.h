// The publisher facade's configuration: attribution, ads and ad timer settings and the attribution event
// tokens. Placeholders ship in the assets; a player's or a build's own file in the data directory overrides them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace game {

struct PublishingConfig {
    static constexpr const char* RESOURCE_PATH = "VelkaPublishing/VelkaPublishing";

    // --- Secrets: never logged, shown or written anywhere but the configuration files
    std::string adjustAppToken;
    std::string maxSDKKey;

    int adjustLogLevel = 3;  // verbose 1, debug 2, info 3, warn 4, error 5, assert 6, suppress 7
    std::string maxIOSInterstitialAdUnitId, maxIOSBannerAdUnitId, maxIOSRewardedAdUnitId;
    std::string maxAndroidInterstitialAdUnitId, maxAndroidBannerAdUnitId, maxAndroidRewardedAdUnitId;
    bool showBannerAd = true;
    bool maxVerboseLogging = false;

    // --- The ad timer
    float interval = 60.0f;  // seconds of play between timed interstitials
    bool autoPlay = true;
    bool enabledInEditor = false;
    bool enabledInDevelopmentBuild = true;

    // --- Attribution event tokens by tracker operation ("Stage01Clear" → "abc123"); identifiers, not secrets
    std::map<std::string, std::string> eventTokens;

    // Reads the assets' file and the override in `dataDir`; what cannot be read is reported and left at its default.
    static PublishingConfig Load(const std::filesystem::path& dataDir);
};

// Six lowercase letters or digits: the only form the attribution SDK takes.
bool IsEventToken(const std::string& token);

}  // namespace game
