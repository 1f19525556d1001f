// The ad placements: one ad of each format kept loaded, reloads after use, retries with back-off.
#include <gtest/gtest.h>

#include <vector>

#include "engine/time/Time.h"
#include "game/publishing/AdTimer.h"
#include "game/publishing/InterstitialAdBehaviour.h"
#include "game/publishing/RewardedAdBehaviour.h"
#include "support/PublisherFixture.h"

namespace {

using engine::sdk::AdFormat;
using game::InterstitialAdBehaviour;
using game::VelkaPublishing;
using testing_support::PublisherFixture;

// Checks when the interstitial and rewarded placements ask for ads, and how failed loads, shows
// and closes change that. Each test scripts the fills in the SDK options, builds the fixture from
// them, and then creates the facade, whose object carries the placements. Frames then have to run
// before a load can finish or a retry can come due. The retry tests sample the load requests frame
// by frame and compare the gaps between them with the expected delays. In a fill pattern each
// character answers one load, 0 for a failure and 1 for a fill, and loads past its end fill.
engine::sdk::SdkOptions FillingAfter(std::string pattern) {
    engine::sdk::SdkOptions options = testing_support::QuickSdkOptions();
    options.ads.interstitialFill = std::move(pattern);
    return options;
}

// Game times at which interstitial loads were asked for, sampled every frame.
std::vector<double> LoadTimes(PublisherFixture& f, double seconds) {
    std::vector<double> times;
    // Starting from the current count leaves out loads asked for before the call, so a caller can
    // measure only what follows.
    int seen = f.Ads().LoadRequests(AdFormat::Interstitial);
    const float step = 0.01f;
    for (int i = 0; i < static_cast<int>(seconds / step); ++i) {
        f.engine.Frame(step);
        const int now = f.Ads().LoadRequests(AdFormat::Interstitial);
        // Each new request gets its own entry, so two requests in one frame would give the same
        // time twice and a gap of zero.
        for (; seen < now; ++seen) times.push_back(engine::Time::timeAsDouble());
    }
    return times;
}

std::vector<double> Gaps(const std::vector<double>& times) {
    std::vector<double> gaps;
    // Starts at the second entry, so n times give n - 1 gaps, and an empty or one-entry list gives
    // none.
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}

void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected) {
    // The size check has to stop the helper here, because the loop below indexes both lists by the
    // size of the first.
    ASSERT_EQ(gaps.size(), expected.size());
    // A retry starts at the first frame after its delay; the failure itself arrives one frame after its load.
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i + 1;
}

TEST(AdPlacementRetry, WaitsTwoToThePowerOfTheFailuresCappedAtSixtyFourSeconds) {
    // The seventh failure would give 2^7 = 128 without the cap. The row for 30 checks that a long
    // run of failures stays at 64 too.
    const std::pair<int, float> table[] = {{1, 2.0f},  {2, 4.0f},  {3, 8.0f},  {4, 16.0f},
                                           {5, 32.0f}, {6, 64.0f}, {7, 64.0f}, {30, 64.0f}};
    for (auto [failures, delay] : table) EXPECT_FLOAT_EQ(game::FullScreenAdPlacement::RetryDelay(failures), delay);
}

TEST(AdPlacementRetry, ThreeFailuresThenASuccessResetTheCountAndALaterFailureWaitsTwoSeconds) {
    // The two literals join into 00010: loads one to three fail, the fourth fills, the fifth fails
    // after the close, and the sixth is past the end and fills.
    PublisherFixture f(
        FillingAfter("0001"
                     "0"));
    VelkaPublishing& facade = f.CreateFacade();
    auto* placement = facade.gameObject.GetComponent<InterstitialAdBehaviour>();
    // The three retries come about 2, 6 and 14 seconds after the first load, so 16 seconds hold
    // all four loads.
    const std::vector<double> times = LoadTimes(f, 16.0);
    ExpectGaps(Gaps(times), {2.0, 4.0, 8.0});
    EXPECT_EQ(placement->retryAttempt, 0);
    EXPECT_TRUE(VelkaPublishing::IsInterstitialAdReady());

    // Shown and closed: the next load fails, and the count starts again from one.
    VelkaPublishing::ShowInterstitialAd();
    f.Run(1.1);
    const double closedAt = engine::Time::timeAsDouble();
    f.Ads().CloseFullScreenAd();  // the reload starts here and fails on the next frame
    // The reload was already counted during the close, so only its retry is recorded here.
    const std::vector<double> after = LoadTimes(f, 3.0);
    ASSERT_EQ(after.size(), 1u);
    // Had the count gone on from three, this fourth failure would have waited 2^4 = 16 seconds and
    // no load would fall in the window.
    EXPECT_NEAR(after[0] - closedAt, 2.0, 0.05);
    EXPECT_EQ(placement->retryAttempt, 0);  // the pattern is used up: that retry filled
}

TEST(AdPlacementRetry, SevenFailuresInARowWaitSixtyFourSecondsForTheSixthAndSeventhRetry) {
    PublisherFixture f(FillingAfter("00000000"));
    f.CreateFacade();
    // The delays add up to 190 seconds, and the extra second takes up the frames lost at each
    // retry. Eight loads give seven gaps; an eighth retry would be another 64 seconds away.
    ExpectGaps(Gaps(LoadTimes(f, 2 + 4 + 8 + 16 + 32 + 64 + 64 + 1)), {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0});
}

TEST(AdPlacementRetry, TheRetryTimerCountsGameTimeAndOutlivesAStageChange) {
    PublisherFixture f(FillingAfter("01"));
    // The stage is empty, so the placement found after the load can only be the one created before
    // it.
    f.engine.Scenes().Register("Stage", [](engine::Scene&) {});
    f.CreateFacade();
    f.Run(0.2);
    auto* placement = game::VelkaPublishing::Instance()->gameObject.GetComponent<InterstitialAdBehaviour>();
    ASSERT_TRUE(placement->IsInvoking("LoadInterstitial"));

    engine::Time::SetTimeScale(0.0f);
    // Five seconds of frames would be more than enough for the 2 second delay if the timer counted
    // anything but game time.
    f.Run(5.0);
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 1);
    engine::Time::SetTimeScale(1.0f);

    ASSERT_TRUE(f.engine.Scenes().LoadNow("Stage"));
    EXPECT_TRUE(placement->IsInvoking("LoadInterstitial"));
    f.Run(2.1);
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 2);
    EXPECT_TRUE(VelkaPublishing::IsInterstitialAdReady());
}

TEST(AdPlacements, AClosedInterstitialLoadsTheNextOneInTheSameNotificationAfterTheFacadesEvent) {
    PublisherFixture f;
    f.CreateFacade();
    f.Run(0.2);
    ASSERT_TRUE(VelkaPublishing::IsInterstitialAdReady());

    std::vector<std::string> order;
    VelkaPublishing::OnBeforeShowInterstitialEvent().Add([&] { order.push_back("before show"); });
    VelkaPublishing::OnAfterHideInterstitialEvent().Add([&] {
        order.push_back(f.Ads().IsLoading(AdFormat::Interstitial, "inter-unit") ? "after hide, loading"
                                                                                : "after hide, idle");
    });
    // Subscribed after the placement: by now its handler has run.
    f.Ads().Interstitial.OnAdHiddenEvent.Add([&](const std::string&, const engine::sdk::AdInfo&) {
        order.push_back(f.Ads().IsLoading(AdFormat::Interstitial, "inter-unit") ? "hidden, loading" : "hidden, idle");
    });
    VelkaPublishing::ShowInterstitialAd();
    // No frame has run since the show, so the ad counts as used up from the moment it is shown.
    EXPECT_FALSE(VelkaPublishing::IsInterstitialAdReady());
    f.Run(1.1);
    f.Ads().CloseFullScreenAd();
    // No frame runs between the close and this check, so the reload must have started inside the
    // close itself, after the facade's event.
    EXPECT_EQ(order, (std::vector<std::string>{"before show", "after hide, idle", "hidden, loading"}));
    f.Run(0.1);
    EXPECT_TRUE(VelkaPublishing::IsInterstitialAdReady());
}

TEST(AdPlacements, ARewardedAdGrantsItsRewardAndLeavesTheAdTimerAlone) {
    PublisherFixture f;
    f.CreateFacade();
    f.Run(0.2);
    int rewards = 0, hidden = 0, beforeShow = 0;
    VelkaPublishing::OnReceiveRewardEvent().Add([&] { ++rewards; });
    VelkaPublishing::OnAfterHideRewardedAdEvent().Add([&] { ++hidden; });
    VelkaPublishing::OnBeforeShowRewardedAdEvent().Add([&] { ++beforeShow; });
    ASSERT_TRUE(VelkaPublishing::IsRewardedAdReady());
    auto* timer = VelkaPublishing::AdTimer();
    // Lets the ad timer move off zero, so that a reset by the rewarded show would be noticed.
    f.Run(3.0);
    const float timerBefore = timer->Time();
    VelkaPublishing::ShowRewardedAd();
    EXPECT_FLOAT_EQ(timer->Time(), timerBefore);  // a rewarded ad leaves the ad timer alone
    f.Run(1.1);
    f.Ads().CloseFullScreenAd();
    EXPECT_EQ(beforeShow, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(f.Ads().IsLoading(AdFormat::Rewarded, "rewarded-unit"));
}

TEST(AdPlacements, AFailedShowLoadsAtOnceWithoutWaitingForTheRetry) {
    PublisherFixture f(FillingAfter("0"));
    f.CreateFacade();
    f.Run(0.2);
    auto* placement = VelkaPublishing::Instance()->gameObject.GetComponent<InterstitialAdBehaviour>();
    ASSERT_EQ(placement->retryAttempt, 1);
    ASSERT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 1);
    f.Ads().ShowInterstitial("inter-unit");  // nothing is ready: the show fails
    f.Run(0.1);
    // Only about 0.3 seconds have passed and the retry is due after 2, so the second request must
    // come from the failed show.
    EXPECT_EQ(f.Ads().LoadRequests(AdFormat::Interstitial), 2);
    EXPECT_TRUE(VelkaPublishing::IsInterstitialAdReady());
    EXPECT_EQ(placement->retryAttempt, 0);
}

}  // namespace
