// Keeps one rewarded ad loaded for the facade's ShowRewardedAd.
#pragma once

#include "game/publishing/FullScreenAdPlacement.h"

namespace game {

class RewardedAdBehaviour : public FullScreenAdPlacement {
public:
    RewardedAdBehaviour() : FullScreenAdPlacement(engine::sdk::AdFormat::Rewarded, "LoadRewardedAd") {}
    void InitializeRewardedAds(const std::string& loadAdUnitId) { Initialize(loadAdUnitId); }
    std::string_view TypeName() const override { return "RewardedAdBehaviour"; }

private:
    void LoadRewardedAd() { Load(); }
};

}  // namespace game
