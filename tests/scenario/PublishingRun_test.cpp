// A whole headless run with the publisher's services on: ads show and close, events are recorded, and no key
// or token from the configuration reaches the output or any file but the configuration itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

const fs::path Binary = fs::path(LINENDASH_BINARY_DIR) / "app" / "linendash";

// The search resumes one character past each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PublishingRun, NoKeyOrTokenAppearsInTheLogOrTheRecordsOfAFullRun) {
    TempDir data, out;
    // These must match the values written to the two settings files below, or the final search
    // would look for text the run never had.
    const std::vector<std::string> secrets = {"SECRETAPPTOK", "SECRET-ADS-SDK-KEY", "SECRET-GA-GAME-KEY",
                                              "SECRET-GA-SECRET-KEY"};
    fs::create_directories(data / "VelkaPublishing");
    // As chatty as the SDKs can be told to be.
    testing_support::WriteFile(data / "VelkaPublishing" / "VelkaPublishing.json",
                               R"({"adjustAppToken": "SECRETAPPTOK", "adjustLogLevel": 1,
                                   "maxSDKKey": "SECRET-ADS-SDK-KEY", "maxVerboseLogging": true,
                                   "adTimer": {"interval": 20, "enabledInDevelopmentBuild": true}})");
    // Both platforms get the same pair, so the list above covers whichever one the run reads.
    testing_support::WriteFile(data / "VelkaPublishing" / "GameAnalyticsSettings.json",
                               R"({"gameAnalyticsAndroidGameKey": "SECRET-GA-GAME-KEY",
                                   "gameAnalyticsAndroidSecretKey": "SECRET-GA-SECRET-KEY",
                                   "gameAnalyticsIosGameKey": "SECRET-GA-GAME-KEY",
                                   "gameAnalyticsIosSecretKey": "SECRET-GA-SECRET-KEY"})");
    const fs::path log = out / "output.txt";
    std::ostringstream command;
    // The quotes keep a path with spaces as one argument. The error stream is redirected after the
    // file is named, so both streams land in the log and are searched.
    command << "'" << Binary.string() << "' --headless --seconds 70 --data-dir '" << data.Path().string() << "' > '"
            << log.string() << "' 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << ReadFile(log);
    const std::string output = ReadFile(log);

    // The run did what makes secrets likely to leak: it started everything and showed and closed ads.
    EXPECT_NE(output.find("Ads: SDK initialised"), std::string::npos) << output;
    // A run of 70 holds three whole intervals of the 20 set above, ending at 20, 40 and 60. It is
    // a minimum, so extra loads pass.
    EXPECT_GE(Count(output, "Ads: INTER android-interstitial-placeholder loaded"), 3) << output;
    const std::string attribution = ReadFile(data / "attribution.jsonl");
    const std::string analytics = ReadFile(data / "analytics.jsonl");
    // Each record is one line of JSON, so only the first is cut out: parsing several together
    // would throw, as would an empty file.
    const auto start = nlohmann::json::parse(attribution.substr(0, attribution.find('\n')));
    EXPECT_EQ(start.at("kind"), "start");
    // Shows that the token was really read; otherwise the search below could pass just because the
    // settings were ignored.
    EXPECT_EQ(start.at("appTokenSet"), true);
    const auto initialize = nlohmann::json::parse(analytics.substr(0, analytics.find('\n')));
    EXPECT_EQ(initialize.at("kind"), "initialize");
    EXPECT_EQ(initialize.at("keysSet"), true);

    for (const std::string& secret : secrets) {
        EXPECT_EQ(output.find(secret), std::string::npos) << secret << " is in the output";
        for (const auto& entry : fs::recursive_directory_iterator(data.Path())) {
            // Only the immediate parent's name is compared, so the settings files are skipped but
            // anything in a folder beneath theirs is still searched.
            if (!entry.is_regular_file() || entry.path().parent_path().filename() == "VelkaPublishing") continue;
            EXPECT_EQ(ReadFile(entry.path()).find(secret), std::string::npos)
                << secret << " is in " << entry.path().filename();
        }
    }
}

}  // namespace
