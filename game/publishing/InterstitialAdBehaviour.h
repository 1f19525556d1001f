// Keeps one interstitial ad loaded for the facade's timed and explicit shows.
#pragma once

#include "game/publishing/FullScreenAdPlacement.h"

namespace game {

class InterstitialAdBehaviour : public FullScreenAdPlacement {
    ENGINE_COMPONENT(InterstitialAdBehaviour, FullScreenAdPlacement)
public:
    InterstitialAdBehaviour() : FullScreenAdPlacement(engine::sdk::AdFormat::Interstitial, "LoadInterstitial") {}
    void InitializeInterstitialAds(const std::string& loadAdUnitId) { Initialize(loadAdUnitId); }

private:
    void LoadInterstitial() { Load(); }
};

}  // namespace game
