/*
 * Creates a banner for one ad unit, colours its background and attaches handlers that do nothing
 * to its notifications; it neither shows nor hides the banner.
 */
#include "game/publishing/BannerAdBehaviour.h"

#include "engine/platform/sdk/Sdks.h"

namespace game {

void BannerAdBehaviour::InitializeBannerAds(const std::string& bannerAdUnitId, const engine::Vector4& backgroundColor,
                                            engine::sdk::BannerPosition bannerPosition) {
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    // Without an SDK no banner is created, and the caller is not told.
    if (!sdks) return;
    engine::sdk::AdsMediation& ads = sdks->Ads();
    ads.CreateBanner(bannerAdUnitId, bannerPosition);
    // The colour is addressed by ad unit id, so the banner has to be created first.
    ads.SetBannerBackgroundColor(bannerAdUnitId, backgroundColor);
    // The banner's notifications need no answer here: the SDK reloads it by itself.
    auto nothing = [](const std::string&, const engine::sdk::AdInfo&) {};
    ads.Banner.OnAdLoadedEvent.Add(nothing);
    // A failed load passes ErrorInfo instead of AdInfo, so the shared empty handler does not fit.
    ads.Banner.OnAdLoadFailedEvent.Add([](const std::string&, const engine::sdk::ErrorInfo&) {});
    ads.Banner.OnAdClickedEvent.Add(nothing);
    ads.Banner.OnAdRevenuePaidEvent.Add(nothing);
    ads.Banner.OnAdExpandedEvent.Add(nothing);
    ads.Banner.OnAdCollapsedEvent.Add(nothing);
}

}  // namespace game
