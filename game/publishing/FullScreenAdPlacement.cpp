/*
 * Keeps an interstitial or a rewarded ad loaded through a cycle driven by the SDK's notifications.
 * Initialize subscribes the handlers and starts the first load; a hidden ad or a failed display
 * loads the next one at once, and a failed load schedules another after a delay. That delay grows
 * with retryAttempt, which a successful load sets back to zero. The format given to the
 * constructor picks both the event set and the load call.
 */
#include "game/publishing/FullScreenAdPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/sdk/Sdks.h"
#include "engine/scene/Ref.h"

namespace game {

using engine::sdk::AdInfo;
using engine::sdk::ErrorInfo;

FullScreenAdPlacement::FullScreenAdPlacement(engine::sdk::AdFormat format, std::string loadMethodName)
    : _format(format), _loadMethodName(std::move(loadMethodName)) {
    // The delayed retry calls Load through this name, so it is registered before any load can
    // fail.
    RegisterMethod(_loadMethodName, [this] { Load(); });
}

float FullScreenAdPlacement::RetryDelay(int failures) {
    // One failure gives 2 seconds, three give 8, and from the sixth on the delay stays at 64.
    return std::pow(2.0f, static_cast<float>(std::min(6, failures)));
}

// Call it once: a second call would subscribe the handlers again and double each reload.
void FullScreenAdPlacement::Initialize(const std::string& loadAdUnitId) {
    adUnitId = loadAdUnitId;
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    if (!sdks) return;
    engine::sdk::AdsMediation& ads = sdks->Ads();
    // The cast gives both branches one type, so a single reference serves either format.
    auto& events = _format == engine::sdk::AdFormat::Rewarded
                       ? static_cast<engine::sdk::AdsMediation::FullScreenEvents&>(ads.Rewarded)
                       : ads.Interstitial;
    // The SDK's events can outlive this component, so the handlers hold a Ref and do nothing once
    // it yields null.
    engine::Ref<FullScreenAdPlacement> self(this);

    auto onLoaded = [self](const std::string&, const AdInfo&) {
        if (FullScreenAdPlacement* p = self.Get()) p->retryAttempt = 0;
    };
    auto onLoadFailed = [self](const std::string&, const ErrorInfo&) {
        FullScreenAdPlacement* p = self.Get();
        if (!p) return;
        // Counted before the delay is worked out, so the first retry waits 2 seconds and not 1.
        ++p->retryAttempt;
        p->Invoke(p->_loadMethodName, RetryDelay(p->retryAttempt));
    };
    auto nothing = [](const std::string&, const AdInfo&) {};
    auto onDisplayFailed = [self](const std::string&, const ErrorInfo&, const AdInfo&) {
        if (FullScreenAdPlacement* p = self.Get()) p->Load();
    };
    auto onHidden = [self](const std::string&, const AdInfo&) {
        if (FullScreenAdPlacement* p = self.Get()) p->Load();
    };

    events.OnAdLoadedEvent.Add(onLoaded);
    events.OnAdLoadFailedEvent.Add(onLoadFailed);
    events.OnAdDisplayedEvent.Add(nothing);
    events.OnAdClickedEvent.Add(nothing);
    if (_format == engine::sdk::AdFormat::Rewarded) {
        events.OnAdRevenuePaidEvent.Add(nothing);
        events.OnAdHiddenEvent.Add(onHidden);
        events.OnAdDisplayFailedEvent.Add(onDisplayFailed);
        // The facade raises its own reward event; the placement only keeps the next ad coming.
        ads.Rewarded.OnAdReceivedRewardEvent.Add([](const std::string&, const engine::sdk::Reward&, const AdInfo&) {});
    } else {
        events.OnAdHiddenEvent.Add(onHidden);
        events.OnAdDisplayFailedEvent.Add(onDisplayFailed);
    }
    // Comes after the subscriptions, so the result of this first load reaches the handlers.
    Load();
}

void FullScreenAdPlacement::Load() {
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    if (!sdks) return;
    if (_format == engine::sdk::AdFormat::Rewarded) {
        sdks->Ads().LoadRewardedAd(adUnitId);
    } else {
        sdks->Ads().LoadInterstitial(adUnitId);
    }
}

}  // namespace game
