// Creates and starts the analytics SDK and forwards progress and design events to it, holding back what
// arrives before the start and sending it, oldest first, once started.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/sdk/SdkTypes.h"

namespace game {

class GameAnalyticsWrapper {
public:
    static constexpr const char* TAG = "GameAnalyticsWrapper";

    // Once per run, when the ads SDK is ready.
    static void Initialize();
    static void TrackProgressEvent(engine::sdk::ProgressionStatus status, const std::string& progress,
                                   std::optional<int> score = std::nullopt);
    static void TrackDesignEvent(const std::string& eventName, std::optional<float> eventValue = std::nullopt);

    // Events waiting for the start.
    static std::size_t QueuedCount();
    static bool IsInitialized();

private:
    static void InstantiateGameAnalytics();
};

}  // namespace game
