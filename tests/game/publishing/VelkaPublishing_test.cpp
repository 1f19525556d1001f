// The publisher facade: start-up order, one facade per run, the banner, the ad timer and the analytics calls.
#include <gtest/gtest.h>

#include "engine/core/Build.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/publishing/AdTimer.h"
#include "game/publishing/GameAnalyticsWrapper.h"
#include "support/PublisherFixture.h"

namespace {

using engine::sdk::AdFormat;
using game::VelkaPublishing;
using testing_support::FullPublishingConfig;
using testing_support::PublisherFixture;
using testing_support::QuickSdkOptions;

// Follows the publisher facade from its creation to the services it starts and the static calls it
// answers. Creating it starts nothing by itself: frames must run until the ads SDK is ready, and a
// consent dialog, where one applies, must be dismissed. Only then do attribution, the ad loads and
// analytics begin. The tests change the config or SDK options before that point and read the
// results from the fixture's SDK objects and the log. The ad timer tests advance game time in
// quarter-second frames and note when interstitials are shown.
TEST(VelkaPublishing, StartsAttributionAdsAndAnalyticsOnceTheAdsSdkIsReady) {
    PublisherFixture f;
    engine::LogCapture log;
    f.CreateFacade();
    // No frame has run yet, so neither attribution nor an ad load may have begun.
    EXPECT_FALSE(f.sdks.GetAttribution().IsStarted());
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 0);
    f.Run(0.1);
    EXPECT_TRUE(f.Ads().IsInitialized());
    EXPECT_EQ(f.Ads().DataProcessingOptions(), std::vector<std::string>{});
    ASSERT_TRUE(f.sdks.GetAttribution().IsStarted());
    // The expected environment follows the build, so the test holds in development and release
    // builds alike.
    EXPECT_EQ(f.sdks.GetAttribution().Environment(), engine::DevelopmentBuild
                                                         ? engine::sdk::AttributionEnvironment::Sandbox
                                                         : engine::sdk::AttributionEnvironment::Production);
    EXPECT_EQ(f.sdks.GetAttribution().LogLevel(), engine::sdk::AttributionLogLevel::Info);
    EXPECT_FALSE(f.sdks.GetAttribution().SuppressLogLevelAllowed());
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 1);
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Rewarded), 1);
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Banner), 1);
    EXPECT_TRUE(game::GameAnalyticsWrapper::IsInitialized());
    EXPECT_TRUE(f.sdks.GetAnalytics().IsInitialized());
    EXPECT_NE(f.engine.GetScene().Find("GameAnalytics"), nullptr);
    // Desktop has no advertising identifier: development builds say so and go on without a test device.
    EXPECT_EQ(log.Contains("isSupportedAdvertisingId: False"), engine::DevelopmentBuild);
    // The line checked above spells AdvertisingId with a capital A, so this lower-case search does
    // not match it and would only find a line reporting an actual identifier.
    EXPECT_FALSE(log.Contains("advertisingId:"));
    EXPECT_TRUE(f.Ads().TestDeviceAdvertisingIdentifiers().empty());
}

TEST(VelkaPublishing, NothingStartsUntilTheConsentDialogIsDismissed) {
    engine::sdk::SdkOptions options = QuickSdkOptions();
    options.ads.consentDialogApplies = true;
    PublisherFixture f(options);
    f.CreateFacade();
    f.Run(1.0);
    // The ads SDK itself is ready by now, so it is the open dialog alone that holds back
    // everything checked below.
    EXPECT_TRUE(f.Ads().IsInitialized());
    EXPECT_TRUE(f.Ads().ConsentDialogShowing());
    EXPECT_FALSE(f.sdks.GetAttribution().IsStarted());
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 0);
    EXPECT_FALSE(game::GameAnalyticsWrapper::IsInitialized());
    f.Ads().DismissConsentDialog();
    // No frame runs after the dismissal, so the services must start inside that call.
    EXPECT_TRUE(f.sdks.GetAttribution().IsStarted());
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 1);
    EXPECT_TRUE(game::GameAnalyticsWrapper::IsInitialized());
}

TEST(VelkaPublishing, ASecondSceneLoadLeavesOneFacadeAndStartsNothingTwice) {
    PublisherFixture f;
    // The scene builds its own facade on every load, as a real stage would, so three loads bring
    // three candidates and two have to give way.
    f.engine.Scenes().Register("Stage", [](engine::Scene& scene) {
        engine::GameObject& object = scene.CreateGameObject("VelkaPublishing");
        object.AddComponent<VelkaPublishing>().Configure(FullPublishingConfig());
    });
    // Captures from the first load on, because the spare facades must go without a warning.
    engine::LogCapture log;
    ASSERT_TRUE(f.engine.Scenes().LoadNow("Stage"));
    f.Run(0.2);
    VelkaPublishing* first = VelkaPublishing::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(f.engine.Scenes().LoadNow("Stage"));
    // The frames after each load give a second start the chance to show itself in the load count
    // below.
    f.Run(0.2);
    ASSERT_TRUE(f.engine.Scenes().LoadNow("Stage"));
    f.Run(0.2);
    EXPECT_EQ(f.engine.GetScene().FindObjectsOfType<VelkaPublishing>().size(), 1u);
    EXPECT_EQ(f.engine.GetScene().FindObjectsOfType<game::AdTimer>().size(), 1u);
    // The first facade has to be the survivor: it outlives the scene it came from, and the later
    // ones must not take its place.
    EXPECT_EQ(VelkaPublishing::Instance(), first);
    // One request over all three loads shows that the later facades never started the ads again.
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(VelkaPublishing, ABannerSwitchedOffAtItsFirstLoadStaysHiddenUntilShown) {
    PublisherFixture f;
    game::PublishingConfig config = FullPublishingConfig();
    config.showBannerAd = false;
    f.CreateFacade(config);
    f.Run(0.2);
    // Switched off means hidden, not missing: the banner is still set up, so that showing it later
    // works.
    ASSERT_TRUE(VelkaPublishing::Instance()->IsBannerAdInitialized());
    EXPECT_FALSE(f.Ads().IsBannerVisible("banner-unit"));
    // A hidden banner reports no height, so a layout that reads this value keeps no room for it.
    EXPECT_EQ(VelkaPublishing::GetBannerAdHeight(), 0.0f);

    VelkaPublishing::ShowBannerAd();
    EXPECT_TRUE(f.Ads().IsBannerVisible("banner-unit"));
    // 720 px at 2 px per dp is 360 dp wide: a 56 dp adaptive banner, 112 px.
    EXPECT_FLOAT_EQ(VelkaPublishing::GetBannerAdHeight(), 112.0f);
    VelkaPublishing::HideBannerAd();
    EXPECT_FALSE(f.Ads().IsBannerVisible("banner-unit"));
    EXPECT_EQ(VelkaPublishing::GetBannerAdHeight(), 0.0f);
}

TEST(VelkaPublishing, ABannerSwitchedOnShowsAtItsFirstLoad) {
    PublisherFixture f;
    f.CreateFacade();
    f.Run(0.2);
    EXPECT_TRUE(f.Ads().IsBannerVisible("banner-unit"));
    // The lookup throws when no banner is visible, so a missing banner fails the test here as
    // well.
    EXPECT_EQ(f.Ads().VisibleBanners().at(0).position, engine::sdk::BannerPosition::BottomCenter);
    EXPECT_EQ(f.Ads().VisibleBanners().at(0).backgroundColor, engine::Vector4(1.0f));
}

TEST(VelkaPublishing, WithoutAFacadeTheIdsAreEmptyAndTheBannerHasNoHeight) {
    PublisherFixture f;
    engine::LogCapture log;
    EXPECT_FALSE(VelkaPublishing::IsInterstitialAdReady());
    EXPECT_TRUE(log.Contains("InterstitialAdUnitId is not set"));
    // Without a facade this call must pass quietly, and the height below shows that it had no
    // effect.
    VelkaPublishing::ShowBannerAd();
    EXPECT_EQ(VelkaPublishing::GetBannerAdHeight(), 0.0f);
    // Code that asks for the ad timer has to allow for null when there is no facade.
    EXPECT_EQ(VelkaPublishing::AdTimer(), nullptr);
}

TEST(VelkaPublishing, AnEmptyInterstitialIdIsLoggedAtStartAndWarnedOnEveryReadinessCheck) {
    PublisherFixture f;
    game::PublishingConfig config = FullPublishingConfig();
    // Both platforms' ids are cleared, so the result does not depend on which one the build reads.
    config.maxAndroidInterstitialAdUnitId = config.maxIOSInterstitialAdUnitId = "";
    config.maxAndroidBannerAdUnitId = config.maxIOSBannerAdUnitId = "";
    engine::LogCapture log;
    f.CreateFacade(config);
    f.Run(0.2);
    auto lines = [&](engine::LogLevel level, const std::string& text) {
        int n = 0;
        // Compares the whole text and the level, because the same sentence is logged as
        // information at the start and as a warning on each check. A plain search would mix the
        // two.
        for (const auto& line : log.Lines()) n += line.level == level && line.text == text;
        return n;
    };
    EXPECT_EQ(lines(engine::LogLevel::Info, "InterstitialAdUnitId is not set"), 1);
    EXPECT_EQ(lines(engine::LogLevel::Info, "BannerAdUnitId is not set"), 1);
    // An empty id must stop the request itself, not only log a line.
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 0);
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Rewarded), 1);  // the other formats go on
    // No banner can come, so none is made room for.
    EXPECT_EQ(VelkaPublishing::GetBannerAdHeight(), 0.0f);

    EXPECT_FALSE(VelkaPublishing::IsInterstitialAdReady());
    EXPECT_FALSE(VelkaPublishing::IsInterstitialAdReady());
    // One warning for each of the two calls above: the message is not limited to the first time.
    EXPECT_EQ(lines(engine::LogLevel::Warning, "InterstitialAdUnitId is not set"), 2);
    // The ad timer reaches its interval, asks, and shows nothing.
    f.Run(61.0, 0.25f);
    // In 61 seconds the 60 second interval passes once, so the timer's single check raises the
    // count from two to three.
    EXPECT_EQ(lines(engine::LogLevel::Warning, "InterstitialAdUnitId is not set"), 3);
    EXPECT_FALSE(f.Ads().FullScreenAdShowing());
}

TEST(VelkaPublishing, AnEmptyRewardedIdStopsTheAdSetUpAfterTheBanner) {
    PublisherFixture f;
    game::PublishingConfig config = FullPublishingConfig();
    // Only the rewarded ids are cleared, so whatever else fails to come up was held back by them.
    config.maxAndroidRewardedAdUnitId = config.maxIOSRewardedAdUnitId = "";
    engine::LogCapture log;
    f.CreateFacade(config);
    f.Run(0.2);
    EXPECT_TRUE(log.Contains("RewardedAdUnitId is not set"));
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Rewarded), 0);
    EXPECT_FALSE(VelkaPublishing::IsRewardedAdReady());
    // A missing rewarded id must not cost the game its banner, which keeps its own id and still
    // appears.
    EXPECT_TRUE(f.Ads().IsBannerVisible("banner-unit"));
}

TEST(VelkaPublishing, AMissingAppTokenIsWarnedAndTheRestStarts) {
    PublisherFixture f;
    game::PublishingConfig config = FullPublishingConfig();
    config.adjustAppToken = "";
    engine::LogCapture log;
    f.CreateFacade(config);
    f.Run(0.2);
    EXPECT_TRUE(log.Contains("adjustAppToken is not set"));
    // Attribution is the one service that needs this token, so it alone stays off while ads and
    // analytics go on.
    EXPECT_FALSE(f.sdks.GetAttribution().IsStarted());
    EXPECT_TRUE(VelkaPublishing::IsInterstitialAdReady());
    EXPECT_TRUE(game::GameAnalyticsWrapper::IsInitialized());
}

TEST(VelkaPublishing, SuppressAllowsTheAttributionSdkToGoQuiet) {
    PublisherFixture f;
    game::PublishingConfig config = FullPublishingConfig();
    config.adjustLogLevel = 7;
    f.CreateFacade(config);
    f.Run(0.2);
    // The permission has to go together with the level: the first test, at the Info level, expects
    // it to be off.
    EXPECT_TRUE(f.sdks.GetAttribution().SuppressLogLevelAllowed());
    EXPECT_EQ(f.sdks.GetAttribution().LogLevel(), engine::sdk::AttributionLogLevel::Suppress);
}

// Holds the helper shared by the timer tests, which need a facade before they call it.
struct AdTimerCase : ::testing::Test {
    // Shows of the timed interstitial, by the game time they happened at.
    std::vector<double> ShowTimes(PublisherFixture& f, double seconds) {
        std::vector<double> shows;
        // Listens to the event before the show, so the recorded time is when the ad starts and not
        // when it closes.
        VelkaPublishing::OnBeforeShowInterstitialEvent().Add([&] { shows.push_back(engine::Time::timeAsDouble()); });
        // A show can only happen on a frame, so with steps of 0.25 seconds it may come up to one
        // step late. The 0.3 second tolerance in the tests allows for that.
        f.Run(seconds, 0.25f);
        return shows;
    }
};

TEST_F(AdTimerCase, ShowsAfterEachIntervalOfPlay) {
    engine::sdk::SdkOptions options = QuickSdkOptions();
    options.ads.closeByItself = true;  // as a player closes each ad when its button comes
    PublisherFixture f(options);
    f.CreateFacade();
    // 121 seconds take in the shows at 60 and 120, while a third would need 180.
    const auto shows = ShowTimes(f, 121.0);
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_NEAR(shows[0], 60.0, 0.3);
    EXPECT_NEAR(shows[1], 120.0, 0.3);
}

TEST_F(AdTimerCase, WithNoAdReadyTheNextTryIsOneWholeIntervalLater) {
    engine::sdk::SdkOptions options = QuickSdkOptions();
    options.ads.loadDelay = 65.0f;  // the first interstitial is ready only after the first interval
    PublisherFixture f(options);
    f.CreateFacade();
    const auto shows = ShowTimes(f, 125.0);
    ASSERT_EQ(shows.size(), 1u);
    // At 60 seconds nothing is loaded, and the ad that arrives at about 65 is not shown at once:
    // the timer has begun a new interval and tries again at 120.
    EXPECT_NEAR(shows[0], 120.0, 0.3);
    // This test does not let ads close by themselves, so the one shown at 120 is still open at the
    // end.
    EXPECT_TRUE(f.Ads().FullScreenAdShowing());
}

TEST_F(AdTimerCase, PausedOrStoppedTimeDoesNotCount) {
    PublisherFixture f;
    f.CreateFacade();
    f.Run(30.0, 0.25f);
    VelkaPublishing::AdTimer()->PauseTimer();
    f.Run(40.0, 0.25f);
    // The timer runs again before time is stopped, so the second 40 seconds test the time scale
    // alone and not the pause.
    VelkaPublishing::AdTimer()->ResumeTimer();
    engine::Time::SetTimeScale(0.0f);
    f.Run(40.0, 0.25f);
    engine::Time::SetTimeScale(1.0f);
    // Only the first 30 of the 110 seconds count. Had either 40 second stretch counted, the timer
    // would have passed its 60 second interval.
    EXPECT_NEAR(VelkaPublishing::AdTimer()->Time(), 30.0f, 0.3f);
    EXPECT_FALSE(VelkaPublishing::AdTimer()->IsReady());
    // The remaining 30 seconds plus one for margin complete the interval exactly once.
    const auto shows = ShowTimes(f, 31.0);
    EXPECT_EQ(shows.size(), 1u);
}

TEST_F(AdTimerCase, ADevelopmentBuildWithTheTimerSwitchedOffNeverShows) {
    // The skip returns from the test, so in other builds none of the checks below run.
    if constexpr (!engine::DevelopmentBuild) GTEST_SKIP() << "only development builds switch the timer off";
    PublisherFixture f;
    game::PublishingConfig config = FullPublishingConfig();
    config.enabledInDevelopmentBuild = false;
    f.CreateFacade(config);
    // 200 seconds would hold three intervals of 60, so an empty list is not a matter of stopping
    // too early.
    EXPECT_TRUE(ShowTimes(f, 200.0).empty());
    // The timer must stay at zero, which shows that it does not count at all, rather than counting
    // and holding back the show.
    EXPECT_EQ(VelkaPublishing::AdTimer()->Time(), 0.0f);
}

TEST(VelkaPublishingAnalytics, AStatusOutsideTheKnownOnesIsSentAsUndefined) {
    PublisherFixture f;
    f.CreateFacade();
    // Lets analytics start first, so that each event below is sent directly and does not wait in
    // the wrapper's queue.
    f.Run(0.1);
    using Status = VelkaPublishing::ProgressionStatus;
    using Sent = engine::sdk::ProgressionStatus;
    // Plain integers are used because 7 and -1 name no known status. They must end as Undefined,
    // just as 0 does, and must not be passed on as they are.
    const std::pair<int, Sent> table[] = {{0, Sent::Undefined}, {1, Sent::Start},     {2, Sent::Complete},
                                          {3, Sent::Fail},      {7, Sent::Undefined}, {-1, Sent::Undefined}};
    for (auto [value, sent] : table) {
        VelkaPublishing::TrackGAProgressEvent(static_cast<Status>(value), "stage");
        // Stops the test if nothing was sent, because reading the last element of an empty list is
        // undefined behaviour.
        ASSERT_FALSE(f.sdks.GetAnalytics().SentEvents().empty());
        EXPECT_EQ(f.sdks.GetAnalytics().SentEvents().back().status, sent) << "status " << value;
    }
    VelkaPublishing::TrackGACustomEvent("coins", 2.5f);
    EXPECT_EQ(f.sdks.GetAnalytics().SentEvents().back().value, 2.5f);
}

TEST(VelkaPublishing, TheDebuggerOpensOnTheAdsSdk) {
    PublisherFixture f;
    f.CreateFacade();
    // Gives the ads SDK the frames it needs to become ready before the debugger is asked for.
    f.Run(0.1);
    VelkaPublishing::ShowAppLovinMediationDebugger();
    EXPECT_TRUE(f.Ads().MediationDebuggerShowing());
}

}  // namespace
