// Everything the publisher facade keeps for the whole run, in one place: the live facade, its events, the
// analytics queue and the configuration. It is a piece of the game context, so a fresh context is a fresh run.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/publishing/GameAnalyticsEvent.h"
#include "game/publishing/PublishingConfig.h"

namespace game {

class VelkaPublishing;
class AdTimer;

class PublishingState {
public:
    // `dataDir` holds the player's configuration override (empty: the assets' configuration alone).
    explicit PublishingState(std::filesystem::path dataDir = {});
    ~PublishingState();
    PublishingState(const PublishingState&) = delete;
    PublishingState& operator=(const PublishingState&) = delete;

    // The current game context's (fails loudly without one).
    static PublishingState& Current();

    const std::filesystem::path& DataDir() const { return _dataDir; }
    // Where the player's override is looked for; the configuration is read again at its next use.
    void SetDataDir(std::filesystem::path dataDir) {
        _dataDir = std::move(dataDir);
        _config.reset();
    }
    // Read from the files at first use.
    const PublishingConfig& Config();
    void SetConfig(PublishingConfig config) { _config = std::move(config); }

    // --- The facade
    engine::Ref<VelkaPublishing> instance;
    engine::Ref<game::AdTimer> adTimer;
    engine::Event<> onBeforeShowInterstitial, onAfterHideInterstitial;
    engine::Event<> onBeforeShowRewardedAd, onAfterHideRewardedAd, onReceiveReward;

    // --- The analytics wrapper
    bool analyticsInitialized = false;
    std::deque<std::unique_ptr<GameAnalyticsEvent>> queuedEvents;

private:
    std::filesystem::path _dataDir;
    std::optional<PublishingConfig> _config;
};

}  // namespace game
