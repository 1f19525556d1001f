// Keeps one rewarded ad loaded for the facade's ShowRewardedAd.
#pragma once

#include "game/publishing/FullScreenAdPlacement.h"

namespace game {

class RewardedAdBehaviour : public FullScreenAdPlacement {
    ENGINE_COMPONENT(RewardedAdBehaviour, FullScreenAdPlacement)
public:
    RewardedAdBehaviour() : FullScreenAdPlacement(engine::sdk::AdFormat::Rewarded, "LoadRewardedAd") {}
    void InitializeRewardedAds(const std::string& loadAdUnitId) { Initialize(loadAdUnitId); }

private:
    void LoadRewardedAd() { Load(); }
};

}  // namespace game
