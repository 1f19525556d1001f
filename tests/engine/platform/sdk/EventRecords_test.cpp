// The attribution and analytics stand-ins: what they accept and the JSON lines they keep.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/sdk/Analytics.h"
#include "engine/platform/sdk/Attribution.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "support/TempDir.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// Checks the two event recorders by reading back the JSON lines they write. This helper parses a
// file one line at a time, and a line that is not JSON throws and fails the test. The files are
// read while the recorder is still alive, so a record must reach the disk without waiting for its
// destructor. Both tests also search the raw text to see that the token or secret passed in was
// not written.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Attribution, RecordsItsStartWithoutTheTokenAndRefusesMalformedEventTokens) {
    testing_support::TempDir dir;
    Engine engine;  // a fresh clock: the record's time counts from 0
    Attribution attribution(JsonLines(dir / "a.jsonl"));
    attribution.Start({"app-token-secret", AttributionEnvironment::Production, false, AttributionLogLevel::Warn});
    // Capturing begins after Start, so the counts below cover the tracked events alone.
    LogCapture log;
    // Only the first token is accepted. The others have capitals, five or seven characters, a
    // hyphen or nothing at all, and each costs one error.
    for (const char* token : {"abc123", "ABC123", "abc12", "abc1234", "abc-12", ""}) attribution.TrackEvent(token);
    EXPECT_EQ(attribution.TrackedEvents(), std::vector<std::string>{"abc123"});
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    EXPECT_EQ(log.Count(LogLevel::Info), 0);  // below the warn level asked for

    const auto lines = Lines(dir / "a.jsonl");
    // The start and the one accepted event; refused tokens leave no line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"time":0.0,"kind":"start","environment":"production",
                                                  "logLevel":"warn","appTokenSet":true})"));
    EXPECT_EQ(lines[1].at("kind"), "event");
    EXPECT_EQ(lines[1].at("token"), "abc123");
    EXPECT_EQ(testing_support::ReadFile(dir / "a.jsonl").find("app-token-secret"), std::string::npos);
}

TEST(Analytics, NeedsItsSceneObjectAndDropsEventsBeforeItsStart) {
    testing_support::TempDir dir;
    Engine engine;
    Analytics analytics(JsonLines(dir / "g.jsonl"));
    analytics.SetSettings({"game", "secret"});
    LogCapture log;
    // Dropped with a warning, not queued: it does not turn up in the file after the start
    // succeeds.
    analytics.AddDesignEvent("early");
    // Without the scene object this warns and leaves the recorder uninitialised, but it can be
    // called again once the object exists.
    analytics.Initialize();
    EXPECT_FALSE(analytics.IsInitialized());
    engine.GetScene().CreateGameObject(AnalyticsObject::RequiredName).AddComponent<AnalyticsObject>();
    analytics.Initialize();
    ASSERT_TRUE(analytics.IsInitialized());
    analytics.AddProgressionEvent(ProgressionStatus::Complete, "stage01", 0);
    analytics.AddProgressionEvent(ProgressionStatus::Start, "stage02");
    analytics.AddDesignEvent("coins", 1.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // the early event, the missing object

    const auto lines = Lines(dir / "g.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].at("kind"), "initialize");
    EXPECT_EQ(lines[1].at("status"), "Complete");
    // A score of 0 is written out, while an event given no score has no such field, so a reader
    // can tell the two apart.
    EXPECT_EQ(lines[1].at("score"), 0);
    EXPECT_FALSE(lines[2].contains("score"));
    EXPECT_EQ(lines[3].at("eventName"), "coins");
    EXPECT_EQ(lines[3].at("value"), 1.5);
    EXPECT_EQ(testing_support::ReadFile(dir / "g.jsonl").find("secret"), std::string::npos);
}

}  // namespace
