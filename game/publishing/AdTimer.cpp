#include "game/publishing/AdTimer.h"

#include "engine/core/Build.h"
#include "engine/time/Time.h"
#include "game/publishing/VelkaPublishing.h"

namespace game {

void AdTimer::Update() {
    if ((engine::InEditor && !enabledInEditor) || (engine::DevelopmentBuild && !enabledInDevelopmentBuild) || !_update)
        return;
    // Scaled time: a paused game (time scale 0) brings the next ad no closer.
    _time += engine::Time::deltaTime();
    if (autoPlay && _time >= interval) {
        if (VelkaPublishing::IsInterstitialAdReady()) VelkaPublishing::ShowInterstitialAd();
        // Whether or not an ad could be shown, the next try is one whole interval away.
        _time = 0.0f;
    }
}

}  // namespace game
