// An analytics event held back until the analytics SDK has started, and its two kinds.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/sdk/SdkTypes.h"

namespace game {

class GameAnalyticsEvent {
public:
    virtual ~GameAnalyticsEvent() = default;
    // Sends the event to the analytics SDK.
    virtual void Track() = 0;
};

class ProgressEvent final : public GameAnalyticsEvent {
public:
    ProgressEvent(engine::sdk::ProgressionStatus status, std::string progress, std::optional<int> score)
        : status(status), progress(std::move(progress)), score(score) {}
    void Track() override;

    engine::sdk::ProgressionStatus status;
    std::string progress;
    std::optional<int> score;
};

class DesignEvent final : public GameAnalyticsEvent {
public:
    DesignEvent(std::string eventName, std::optional<float> eventValue)
        : eventName(std::move(eventName)), eventValue(eventValue) {}
    void Track() override;

    std::string eventName;
    std::optional<float> eventValue;
};

}  // namespace game
