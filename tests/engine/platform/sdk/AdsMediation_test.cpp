// The ads SDK's stand-in: what it answers, when, and what its overlay lets a player do.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/platform/sdk/AdsMediation.h"
#include "engine/platform/sdk/SdkOverlay.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

using namespace engine;
using namespace engine::sdk;

namespace {

AdsMediation Initialised(AdsOptions options) {
    AdsMediation ads(std::move(options));
    ads.InitializeSdk();
    ads.Update(10.0);
    return ads;
}

TEST(AdsMediation, LoadsFollowTheFillPatternAfterTheLoadDelay) {
    AdsOptions options;
    options.loadDelay = 1.0f;
    // One character is used per load: 0 fails, 1 fills. Loads after the end of the pattern fill,
    // which is why the fifth and sixth of the six below succeed.
    options.interstitialFill = "0010";
    AdsMediation ads(options);
    ads.InitializeSdk();
    ads.Update(0.5);
    std::vector<std::string> heard;
    ads.Interstitial.OnAdLoadedEvent.Add([&](const std::string&, const AdInfo&) { heard.push_back("loaded"); });
    ads.Interstitial.OnAdLoadFailedEvent.Add(
        [&](const std::string&, const ErrorInfo& e) { heard.push_back("failed " + std::to_string(e.code)); });
    double now = 1.0;
    for (int i = 0; i < 6; ++i) {
        ads.Update(now);
        ads.LoadInterstitial("unit");
        ads.LoadInterstitial("unit");  // a second request while one runs is no new load
        // 0.9 is short of the one-second delay and the next step brings it to 1.1. On pass i,
        // then, exactly the i earlier answers have been heard at the first check.
        ads.Update(now += 0.9);
        EXPECT_EQ(heard.size(), static_cast<std::size_t>(i)) << "nothing arrives before the delay";
        ads.Update(now += 0.2);
        // A filled ad is shown and closed so that the next pass asks for a new one. The ten
        // seconds are there because a close before the close delay has run out does nothing.
        if (ads.IsInterstitialReady("unit")) {
            ads.ShowInterstitial("unit");
            ads.Update(now += 10.0);
            ads.CloseFullScreenAd();
        }
    }
    EXPECT_EQ(heard,
              (std::vector<std::string>{"failed 204", "failed 204", "loaded", "failed 204", "loaded", "loaded"}));
    // Twelve calls were made, but the second of each pair fell into a load already running.
    EXPECT_EQ(ads.LoadRequests(AdFormat::Interstitial), 6);
}

// All delays are zero here, so only the rule about Update can hold a notification back. The
// counters are read right after each call and again after Update(0.0), which delivers although the
// time has not moved.
TEST(AdsMediation, NotificationsArriveFromUpdateNeverInsideTheCall) {
    AdsOptions options;
    options.initializeDelay = 0.0f;
    options.loadDelay = 0.0f;
    options.consentDialogApplies = true;
    AdsMediation ads(options);
    int initialised = 0, dismissed = 0, loaded = 0;
    ads.OnSdkInitializedEvent.Add([&](const SdkConfiguration& c) {
        ++initialised;
        EXPECT_EQ(c.consentDialogState, ConsentDialogState::Applies);
    });
    ads.OnConsentDialogDismissedEvent.Add([&] { ++dismissed; });
    ads.Interstitial.OnAdLoadedEvent.Add([&](const std::string&, const AdInfo&) { ++loaded; });
    ads.InitializeSdk();
    EXPECT_EQ(initialised, 0);
    ads.Update(0.0);
    EXPECT_EQ(initialised, 1);
    ads.ShowConsentDialog();
    EXPECT_TRUE(ads.ConsentDialogShowing());
    ads.DismissConsentDialog();
    // The dismissal reaches its handler with no Update in between, unlike the initialisation and
    // the load.
    EXPECT_EQ(dismissed, 1);
    ads.LoadInterstitial("unit");
    EXPECT_EQ(loaded, 0);
    ads.Update(0.0);
    EXPECT_EQ(loaded, 1);
}

TEST(AdsMediation, AShowIsClosableOnlyAfterTheCloseDelayAndARewardComesBeforeHidden) {
    AdsOptions options;
    options.loadDelay = 0.0f;
    options.closeButtonDelay = 5.0f;
    AdsMediation ads = Initialised(options);
    std::vector<std::string> heard;
    ads.Rewarded.OnAdDisplayedEvent.Add([&](const std::string&, const AdInfo&) { heard.push_back("displayed"); });
    ads.Rewarded.OnAdRevenuePaidEvent.Add([&](const std::string&, const AdInfo&) { heard.push_back("revenue"); });
    ads.Rewarded.OnAdReceivedRewardEvent.Add(
        [&](const std::string&, const Reward&, const AdInfo&) { heard.push_back("reward"); });
    ads.Rewarded.OnAdHiddenEvent.Add([&](const std::string&, const AdInfo&) { heard.push_back("hidden"); });
    ads.Rewarded.OnAdDisplayFailedEvent.Add(
        [&](const std::string&, const ErrorInfo&, const AdInfo&) { heard.push_back("display failed"); });
    // This is where the first entry of the expected list, "display failed", comes from.
    ads.ShowRewardedAd("unit");  // nothing loaded
    ads.Update(10.0);
    ads.LoadRewardedAd("unit");
    ads.Update(10.0);
    ads.ShowRewardedAd("unit");
    // The ad goes on display at time 10, so with a delay of 5 the close button is due at 15: 14.9
    // is still refused and 15.0 is accepted.
    ads.Update(10.0);
    EXPECT_EQ(ads.ShowingFormat(), AdFormat::Rewarded);
    ads.CloseFullScreenAd();  // too early: the close button is not there yet
    ads.Update(14.9);
    EXPECT_FALSE(ads.CanCloseFullScreenAd());
    ads.Update(15.0);
    ads.CloseFullScreenAd();
    EXPECT_FALSE(ads.FullScreenAdShowing());
    // The reward must be heard before "hidden", since a listener may settle the outcome when the
    // ad goes away. The early close leaves no entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"display failed", "displayed", "revenue", "reward", "hidden"}));
}

TEST(AdsMediation, TheAdaptiveBannerKeepsItsShapeBetweenFiftyAndNinetyDp) {
    Engine engine;  // the screen it measures is the engine's
    AdsOptions options;
    options.screenDensity = 2.0f;
    AdsMediation ads(options);
    // Widths are in pixels, and a density of 2 halves them to dp. The results fit a 320 by 50
    // shape: 720 px is 360 dp, giving 56.25 and so 56, and 1000 px gives 78. 480 px would give
    // 37.5 and is raised to 50, while 2000 px would give 156 and is cut to 90.
    const std::pair<int, float> table[] = {{720, 56.0f}, {480, 50.0f}, {1000, 78.0f}, {2000, 90.0f}};
    for (auto [width, dp] : table) {
        Screen::SetSize(width, 2560);
        EXPECT_FLOAT_EQ(ads.GetAdaptiveBannerHeight(-1.0f), dp) << width;
    }
    // 800 px is 400 dp, and 15 % of that is 60, which overrides the 90 that the width alone would
    // give.
    Screen::SetSize(2000, 800);  // a wide, low window: no more than 15 % of its height
    EXPECT_FLOAT_EQ(ads.GetAdaptiveBannerHeight(-1.0f), 60.0f);
}

TEST(AdsMediation, ABannerThatFailsRetriesByItself) {
    AdsOptions options;
    options.loadDelay = 1.0f;
    // Only the first load fails; the retry is past the end of the pattern and fills.
    options.bannerFill = "0";
    options.bannerRetryDelay = 10.0f;
    AdsMediation ads = Initialised(options);
    ads.CreateBanner("banner", BannerPosition::BottomCenter);
    ads.ShowBanner("banner");
    // The banner is created at 10 and its load fails at 11. The retry starts ten seconds later, at
    // 21, and arrives at 22. No load is asked for by hand, so the count of 2 is the first try and
    // the retry.
    ads.Update(11.0);
    EXPECT_FALSE(ads.IsBannerVisible("banner"));
    ads.Update(21.0);
    ads.Update(22.0);
    EXPECT_TRUE(ads.IsBannerVisible("banner"));
    EXPECT_EQ(ads.LoadRequests(AdFormat::Banner), 2);
}

TEST(SdkOverlay, ThePlayerClosesTheAdWithTheButtonThatComesAfterTheDelay) {
    Engine engine;
    SdkOptions options;
    options.overlay = true;
    options.ads.initializeDelay = 0.0f;
    options.ads.loadDelay = 0.0f;
    options.ads.closeButtonDelay = 2.0f;
    Sdks sdks(engine, options);
    AdsMediation& ads = sdks.Ads();
    ads.InitializeSdk();
    engine.Run(2, 0.05f);
    EXPECT_EQ(engine.GetScene().Find(SdkOverlay::RootName), nullptr);  // nothing to show, nothing made
    ads.LoadInterstitial("unit");
    engine.Run(2, 0.05f);
    ads.ShowInterstitial("unit");
    engine.Run(2, 0.05f);
    GameObject* ad = engine.GetScene().Find("FullScreenAd");
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(engine.GetScene().Find("CloseButton"), nullptr);  // inactive until the delay is over
    // 40 frames of 0.05 s are 2 seconds, which with the two frames already run after the show gets
    // past the close delay.
    engine.Run(40, 0.05f);
    GameObject* close = engine.GetScene().Find("CloseButton");
    ASSERT_NE(close, nullptr);
    // The press closes the ad at once in AdsMediation, but the overlay's objects go away only with
    // the next frame, hence the extra Run before the last check.
    close->GetComponent<Button>()->Press();
    EXPECT_FALSE(ads.FullScreenAdShowing());
    engine.Run(1, 0.05f);
    EXPECT_EQ(engine.GetScene().Find("FullScreenAd"), nullptr);
}

TEST(SdkOverlay, HeadlessRunsTapTheAdAndTheDialogAwayByThemselves) {
    Engine engine;
    SdkOptions options;
    options.ads.initializeDelay = 0.0f;
    options.ads.loadDelay = 0.0f;
    options.ads.closeButtonDelay = 2.0f;
    options.ads.consentDialogApplies = true;
    // Stands in for the player: nobody presses a button in this test, and the dialog and the ad
    // must still go away.
    options.ads.closeByItself = true;
    Sdks sdks(engine, options);
    AdsMediation& ads = sdks.Ads();
    int dismissed = 0;
    ads.OnConsentDialogDismissedEvent.Add([&] { ++dismissed; });
    ads.InitializeSdk();
    engine.Run(1, 0.05f);
    ads.ShowConsentDialog();
    ads.LoadInterstitial("unit");
    // 1.5 seconds, enough for the dialog to dismiss itself and for the load to arrive.
    engine.Run(30, 0.05f);
    EXPECT_EQ(dismissed, 1);
    ads.ShowInterstitial("unit");
    // 30 frames are 1.5 seconds, still inside the 2 second close delay, so the ad must be up. 20
    // more make 2.5 seconds, by which time it must have closed itself.
    engine.Run(30, 0.05f);
    EXPECT_TRUE(ads.FullScreenAdShowing());
    engine.Run(20, 0.05f);
    EXPECT_FALSE(ads.FullScreenAdShowing());
}

}  // namespace
