/*
 * Builds the publisher configuration from layered JSON and checks the values that have limits.
 * Load starts from the defaults, overwrites the fields the JSON holds with the right type, and
 * checks the log level, the timer's interval and the event tokens along the way. Problems are
 * logged and the value is replaced or left out, so the caller gets a configuration object even
 * when the asset cannot be read.
 */
#include "game/publishing/PublishingConfig.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/Log.h"
#include "game/publishing/LayeredJson.h"

namespace game {

// abc123 passes, while ABC123 and abc12 do not. The casts matter because the character tests are
// undefined for negative char values.
bool IsEventToken(const std::string& token) {
    return token.size() == 6 && std::all_of(token.begin(), token.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c));
           });
}

PublishingConfig PublishingConfig::Load(const std::filesystem::path& dataDir) {
    PublishingConfig config;
    const LayeredJson json = LoadLayeredJson(RESOURCE_PATH, dataDir);
    if (!json.ok) {
        engine::Log::Warning("Publisher configuration: {}; ads, attribution and analytics stay unconfigured",
                             json.error);
        return config;
    }
    const std::string source = json.userFileApplied ? json.userFile.string() : std::string(RESOURCE_PATH);
    const nlohmann::json& v = json.value;
    ReadField(v, "adjustAppToken", config.adjustAppToken, source);
    ReadField(v, "maxSDKKey", config.maxSDKKey, source);
    // Read into a local first, so an out-of-range level such as 9 is reported without reaching
    // config.
    int level = config.adjustLogLevel;
    ReadField(v, "adjustLogLevel", level, source);
    if (level >= 1 && level <= 7) {
        config.adjustLogLevel = level;
    } else {
        engine::Log::Warning("{}: adjustLogLevel {} is not between 1 and 7; info (3) is used", source, level);
    }
    ReadField(v, "maxIOSInterstitialAdUnitId", config.maxIOSInterstitialAdUnitId, source);
    ReadField(v, "maxIOSBannerAdUnitId", config.maxIOSBannerAdUnitId, source);
    ReadField(v, "maxIOSRewardedAdUnitId", config.maxIOSRewardedAdUnitId, source);
    ReadField(v, "maxAndroidInterstitialAdUnitId", config.maxAndroidInterstitialAdUnitId, source);
    ReadField(v, "maxAndroidBannerAdUnitId", config.maxAndroidBannerAdUnitId, source);
    ReadField(v, "maxAndroidRewardedAdUnitId", config.maxAndroidRewardedAdUnitId, source);
    ReadField(v, "showBannerAd", config.showBannerAd, source);
    ReadField(v, "maxVerboseLogging", config.maxVerboseLogging, source);

    // A missing adTimer section is fine and leaves the timer's defaults.
    if (auto timer = v.find("adTimer"); timer != v.end() && timer->is_object()) {
        ReadField(*timer, "interval", config.interval, source);
        ReadField(*timer, "autoPlay", config.autoPlay, source);
        ReadField(*timer, "enabledInEditor", config.enabledInEditor, source);
        ReadField(*timer, "enabledInDevelopmentBuild", config.enabledInDevelopmentBuild, source);
    }
    // The negated test also catches NaN, which compares false with everything. An interval of 0
    // would make a check like AdTimer's, elapsed time against interval, succeed on each update.
    if (!(config.interval > 0.0f)) {
        engine::Log::Warning("{}: the ad timer's interval must be above 0; 60 s is used", source);
        config.interval = 60.0f;
    }

    if (auto tokens = v.find("eventTokens"); tokens != v.end() && tokens->is_object()) {
        std::set<std::string> seen;
        for (auto it = tokens->begin(); it != tokens->end(); ++it) {
            // The type is tested first because get<std::string>() throws on any other kind.
            if (!it.value().is_string() || !IsEventToken(it.value().get<std::string>())) {
                engine::Log::Warning(
                    "{}: the event token of {} is not six lowercase letters or digits; {} sends nothing", source,
                    it.key(), it.key());
                continue;
            }
            const std::string token = it.value().get<std::string>();
            // A repeated token is reported but still stored, so both events send it. Keys are
            // visited in sorted order, so the warning names the later one.
            if (!seen.insert(token).second)
                engine::Log::Warning("{}: the event token of {} is used by another event too", source, it.key());
            // Stored under the key as written, which is the name PlayEventTracker looks up, for
            // example Stage01Clear.
            config.eventTokens[it.key()] = token;
        }
    }
    return config;
}

}  // namespace game
