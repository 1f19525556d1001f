// The desktop's own settings record: its own key, the frame cap it gives, unreadable records reported and
// kept, and fields of a newer version surviving a save.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {
namespace {

class DesktopSettingsTest : public ::testing::Test {
protected:
    DesktopSettingsTest() : _previous(PlayerPrefs::UseBackend(std::make_unique<MemoryPrefs>())) {}
    ~DesktopSettingsTest() override { PlayerPrefs::UseBackend(std::move(_previous)); }

private:
    std::unique_ptr<PrefsBackend> _previous;
};

TEST_F(DesktopSettingsTest, BatteryModeIsStoredUnderItsOwnKeyAndHalvesTheCap) {
    EXPECT_EQ(DesktopSettings::Load().FrameCap(std::nullopt), 60);
    DesktopSettings s;
    s.batteryMode = true;
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(PlayerPrefs::GetString("DesktopSettings"), R"({"batteryMode":true})");
    EXPECT_FALSE(PlayerPrefs::HasKey("ConfigStore"));  // the game's settings record is not touched
    const DesktopSettings loaded = DesktopSettings::Load();
    EXPECT_TRUE(loaded.batteryMode);
    EXPECT_EQ(loaded.FrameCap(std::nullopt), 30);
    // A cap asked for on the command line wins; 0 and below are uncapped.
    EXPECT_EQ(loaded.FrameCap(90), 90);
    EXPECT_EQ(loaded.FrameCap(0), 0);
    EXPECT_EQ(loaded.FrameCap(-4), 0);
}

TEST_F(DesktopSettingsTest, AnUnreadableRecordGivesTheDefaultsWithAWarningAndIsKept) {
    struct Case {
        const char* stored;
        const char* warning;
    };
    for (const Case& c : {Case{"{not json", "is not JSON"}, Case{"[true]", "not a JSON object"},
                          Case{R"({"batteryMode":"yes"})", "batteryMode that is not true or false"},
                          Case{R"({"quality":"ultra"})", "quality that is not low, medium or high"}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetString("DesktopSettings", c.stored);
        LogCapture log;
        const DesktopSettings loaded = DesktopSettings::Load();
        EXPECT_FALSE(loaded.batteryMode);
        EXPECT_EQ(loaded.quality, DesktopSettings::DefaultQuality);
        EXPECT_TRUE(log.Contains("DesktopSettings")) << "the warning names the key";
        EXPECT_TRUE(log.Contains(c.warning));
        EXPECT_EQ(PlayerPrefs::GetString("DesktopSettings"), c.stored);
    }
}

TEST_F(DesktopSettingsTest, ASaveKeepsFieldsItDoesNotKnow) {
    PlayerPrefs::SetString("DesktopSettings", R"({"windowWidth":900,"batteryMode":false,"quality":"high"})");
    DesktopSettings s = DesktopSettings::Load();
    s.batteryMode = true;
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(PlayerPrefs::GetString("DesktopSettings"), R"({"windowWidth":900,"batteryMode":true,"quality":"high"})");
}

}  // namespace
}  // namespace engine
