// Attribution milestones, the analytics queue and the publisher configuration files.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/sdk/Analytics.h"
#include "game/publishing/GameAnalyticsSettings.h"
#include "game/publishing/GameAnalyticsWrapper.h"
#include "game/publishing/PlayEventTracker.h"
#include "support/PublisherFixture.h"
#include "support/TempDir.h"

namespace {

using engine::sdk::ProgressionStatus;
using Sent = engine::sdk::Analytics::Sent;
using game::GameAnalyticsWrapper;
using game::PlayEventTracker;
using testing_support::PublisherFixture;

// Checks what reaches the analytics and attribution SDKs, and how the publisher configuration is
// put together. Analytics events tracked before the wrapper is initialized wait in a queue, and
// later ones go straight out. Milestones look up their token by name in the config held by the
// current publishing state, so that config has to be set before a milestone is called. The
// configuration tests load the assets alone or with a user file laid over them, and read the
// captured log to see what was refused.
TEST(GameAnalyticsWrapper, EventsBeforeTheStartAreSentInOrderWhenItComes) {
    PublisherFixture f;
    GameAnalyticsWrapper::TrackProgressEvent(ProgressionStatus::Start, "stage01");
    GameAnalyticsWrapper::TrackProgressEvent(ProgressionStatus::Complete, "stage01", 0);
    GameAnalyticsWrapper::TrackDesignEvent("tutorial:done");
    EXPECT_EQ(GameAnalyticsWrapper::QueuedCount(), 3u);
    // Nothing may reach the SDK yet, since the order checked below depends on all three events
    // being held back.
    EXPECT_TRUE(f.sdks.GetAnalytics().SentEvents().empty());

    GameAnalyticsWrapper::Initialize();
    const std::vector<Sent> expected = {
        {"progression", ProgressionStatus::Start, "stage01", std::nullopt, std::nullopt},
        {"progression", ProgressionStatus::Complete, "stage01", 0, std::nullopt},  // a score of 0 is a score
        {"design", ProgressionStatus::Undefined, "tutorial:done", std::nullopt, std::nullopt},
    };
    EXPECT_EQ(f.sdks.GetAnalytics().SentEvents(), expected);
    EXPECT_EQ(GameAnalyticsWrapper::QueuedCount(), 0u);

    GameAnalyticsWrapper::TrackDesignEvent("coins", 3.0f);
    // Three events from the queue and this one make four: once started, the wrapper sends at once
    // and nothing is sent a second time.
    ASSERT_EQ(f.sdks.GetAnalytics().SentEvents().size(), 4u);
    EXPECT_EQ(f.sdks.GetAnalytics().SentEvents().back().value, 3.0f);
}

TEST(GameAnalyticsWrapper, GivesAnExistingSdkObjectTheNameTheSdkNeeds) {
    PublisherFixture f;
    engine::GameObject& object = f.engine.GetScene().CreateGameObject("Analytics (from the scene)");
    // The object has to exist before the wrapper is initialized, because the test is about
    // adopting it under a new name.
    object.AddComponent<engine::sdk::AnalyticsObject>();
    GameAnalyticsWrapper::Initialize();
    EXPECT_EQ(object.Name(), "GameAnalytics");
    // A count of one shows that the existing object was used and no second one was made.
    EXPECT_EQ(f.engine.GetScene().FindObjectsOfType<engine::sdk::AnalyticsObject>().size(), 1u);
    EXPECT_TRUE(f.sdks.GetAnalytics().IsInitialized());
}

TEST(PlayEventTracker, EachMilestoneSendsItsOwnTokenAndTheRecordHasOneLinePerEvent) {
    testing_support::TempDir dir;
    engine::sdk::SdkOptions options = testing_support::QuickSdkOptions();
    // The attribution record is written to this directory, and the options must be complete before
    // the fixture is built from them.
    options.dataDir = dir.Path();
    PublisherFixture f(options);
    // No facade is created in this test, so the config is put into the state by hand for the
    // tracker to find.
    game::PublishingState::Current().SetConfig(testing_support::FullPublishingConfig());
    // Pairs each call with the config key it must use, so a milestone that sent another one's
    // token would break the comparison.
    const std::pair<void (*)(), const char*> table[] = {
        {PlayEventTracker::Stage01Clear, "Stage01Clear"},
        {PlayEventTracker::Stage02Clear, "Stage02Clear"},
        {PlayEventTracker::Stage03Clear, "Stage03Clear"},
        {PlayEventTracker::Stage04Clear, "Stage04Clear"},
        {PlayEventTracker::Stage05Clear, "Stage05Clear"},
        {PlayEventTracker::Stage01BedAreaOpen01, "Stage01BedAreaOpen01"},
        {PlayEventTracker::Stage01BedAreaOpen02, "Stage01BedAreaOpen02"},
        {PlayEventTracker::Stage01BedAreaOpen03, "Stage01BedAreaOpen03"},
        {PlayEventTracker::Stage02BedAreaOpen01, "Stage02BedAreaOpen01"},
        {PlayEventTracker::Stage02BedAreaOpen02, "Stage02BedAreaOpen02"},
        {PlayEventTracker::Stage02BedAreaOpen03, "Stage02BedAreaOpen03"},
    };
    std::vector<std::string> expected;
    for (auto [operation, name] : table) {
        operation();
        expected.push_back(game::PublishingState::Current().Config().eventTokens.at(name));
    }
    EXPECT_EQ(f.sdks.GetAttribution().TrackedEvents(), expected);

    // The fixture is still alive here, so every line must reach the disk when its event is
    // tracked, not at shutdown.
    std::ifstream in(dir.Path() / engine::sdk::Sdks::AttributionFile);
    std::string line;
    std::vector<std::string> tokens;
    // If the file is missing the loop ends at once, and the empty token list fails the last
    // comparison.
    while (std::getline(in, line)) {
        // Parsing line by line requires each line to be a whole JSON document of its own; a split
        // or joined record would throw.
        const auto json = nlohmann::json::parse(line);
        EXPECT_TRUE(json.contains("time"));
        EXPECT_EQ(json.at("kind"), "event");
        tokens.push_back(json.at("token"));
    }
    EXPECT_EQ(tokens, expected);
}

TEST(PlayEventTracker, AMilestoneWithoutATokenSendsNothingAndSaysWhich) {
    PublisherFixture f;
    game::PublishingConfig config = testing_support::FullPublishingConfig();
    config.eventTokens.erase("Stage03Clear");
    game::PublishingState::Current().SetConfig(config);
    engine::LogCapture log;
    PlayEventTracker::Stage03Clear();
    EXPECT_TRUE(f.sdks.GetAttribution().TrackedEvents().empty());
    EXPECT_TRUE(log.Contains("Stage03Clear"));
}

TEST(PublishingConfig, TheAssetsHoldElevenDistinctWellFormedTokens) {
    testing_support::FreshGameState state;
    engine::LogCapture log;
    // The empty path means no user directory, so only the assets are read.
    const game::PublishingConfig config = game::PublishingConfig::Load({});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    std::set<std::string> distinct;
    for (const auto& [name, token] : config.eventTokens) {
        EXPECT_TRUE(game::IsEventToken(token)) << name;
        distinct.insert(token);
    }
    EXPECT_EQ(config.eventTokens.size(), 11u);
    // The set drops duplicates, so it reaches the same size as the map only when no two milestones
    // share a token.
    EXPECT_EQ(distinct.size(), 11u);
    EXPECT_TRUE(game::GameAnalyticsSettings::Load().has_value());
}

// Each test gets a new instance, and with it a fresh game state and an empty directory, so no user
// file carries over to the next test.
struct UserConfigFile : ::testing::Test {
    testing_support::FreshGameState state;
    testing_support::TempDir dir;
    void Write(const std::string& resource, const std::string& text) {
        // A resource path may contain folders, and the stream below would not create them.
        std::filesystem::create_directories((dir.Path() / resource).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load. Writing the same resource again replaces the old text.
        std::ofstream(dir.Path() / (resource + ".json")) << text;
    }
};

TEST_F(UserConfigFile, OverridesTheAssetsKeyByKey) {
    Write(game::PublishingConfig::RESOURCE_PATH,
          R"({"maxSDKKey": "users-own-key", "adTimer": {"interval": 90}, "eventTokens": {"Stage01Clear": "zzz999"}})");
    const game::PublishingConfig config = game::PublishingConfig::Load(dir.Path());
    const game::PublishingConfig assets = game::PublishingConfig::Load({});
    EXPECT_EQ(config.maxSDKKey, "users-own-key");
    EXPECT_EQ(config.interval, 90.0f);
    // The user's adTimer object holds only the interval, so its other keys must still come from
    // the assets: nested objects are merged, not replaced.
    EXPECT_EQ(config.autoPlay, assets.autoPlay);
    EXPECT_EQ(config.eventTokens.at("Stage01Clear"), "zzz999");
    EXPECT_EQ(config.eventTokens.at("Stage02Clear"), assets.eventTokens.at("Stage02Clear"));
    EXPECT_EQ(config.maxAndroidBannerAdUnitId, assets.maxAndroidBannerAdUnitId);

    Write(game::GameAnalyticsSettings::SETTING_RESOURCES_PATH, R"({"gameAnalyticsAndroidSecretKey": "users-secret"})");
    // This loader takes no directory argument, so the state has to be given the directory before
    // the load.
    game::PublishingState::Current().SetDataDir(dir.Path());
    EXPECT_EQ(game::GameAnalyticsSettings::Load()->gameAnalyticsAndroidSecretKey, "users-secret");
}

TEST_F(UserConfigFile, ABrokenFileIsNamedWithoutQuotingItAndTheAssetsAreUsed) {
    // The first text breaks off inside a string, the second is valid JSON with a list where a
    // string belongs, and the third has a list at the top level. Each holds the same marker, so
    // one search of the log covers all.
    const std::pair<const char*, const char*> table[] = {
        {"not JSON", R"({"maxSDKKey": "leaked-secret-value)"},
        {"a wrong type", R"({"maxSDKKey": ["leaked-secret-value"]})"},
        {"not an object", R"(["leaked-secret-value"])"},
    };
    for (auto [what, text] : table) {
        Write(game::PublishingConfig::RESOURCE_PATH, text);
        // A new capture for each row makes the count of one warning hold per file. The assets-only
        // load inside the loop is captured too and must add none.
        engine::LogCapture log;
        const game::PublishingConfig config = game::PublishingConfig::Load(dir.Path());
        EXPECT_EQ(config.maxSDKKey, game::PublishingConfig::Load({}).maxSDKKey) << what;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << what;
        EXPECT_FALSE(log.Contains("leaked-secret-value")) << what;
    }
}

TEST_F(UserConfigFile, BadTokensAndLogLevelsAreRefusedByName) {
    Write(game::PublishingConfig::RESOURCE_PATH,
          R"({"adjustLogLevel": 9, "eventTokens": {"Stage01Clear": "TOOLONG1", "Stage02Clear": 5}})");
    engine::LogCapture log;
    const game::PublishingConfig config = game::PublishingConfig::Load(dir.Path());
    EXPECT_EQ(config.adjustLogLevel, 3);
    // A malformed string removes the milestone's token altogether, and the one from the assets
    // does not step in. A value of the wrong type, such as the 5 below, leaves the asset's token
    // in place.
    EXPECT_EQ(config.eventTokens.count("Stage01Clear"), 0u);
    EXPECT_EQ(config.eventTokens.at("Stage02Clear"), game::PublishingConfig::Load({}).eventTokens.at("Stage02Clear"));
    EXPECT_TRUE(log.Contains("Stage01Clear"));
    EXPECT_TRUE(log.Contains("Stage02Clear"));
    EXPECT_TRUE(log.Contains("adjustLogLevel"));
}

}  // namespace
