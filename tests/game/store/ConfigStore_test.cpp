// The settings record: defaults, the schema rule, unreadable records, the stored text and its flush.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameContext.h"
#include "game/store/ConfigStore.h"

namespace game {
namespace {

// Runs the settings record over an in-memory preferences store, which replaces the installed one
// for the length of a test.
class ConfigStoreTest : public ::testing::Test {
protected:
    ConfigStoreTest() {
        auto backend = std::make_unique<engine::MemoryPrefs>();
        // The raw pointer is taken before the move. PlayerPrefs owns the backend from then on, and
        // prefs is valid only while that backend stays installed.
        prefs = backend.get();
        _previous = engine::PlayerPrefs::UseBackend(std::move(backend));
        context.emplace();
    }
    ~ConfigStoreTest() override {
        // The context goes first, while the memory store is still installed, so nothing it might
        // do on its way out can reach the previous store.
        context.reset();
        engine::PlayerPrefs::UseBackend(std::move(_previous));
    }
    engine::MemoryPrefs* prefs = nullptr;
    std::optional<GameContext> context;  // a new one is a new launch: only the stored record is left

private:
    std::unique_ptr<engine::PrefsBackend> _previous;
};

TEST_F(ConfigStoreTest, ANewRecordIsBlankUntilLoadedAndFirstLaunchTurnsEverythingOn) {
    ConfigStore& config = ConfigStore::Instance();
    // Before a load both switches are off and no version is set, which is how a blank record
    // differs from the defaults of a first launch.
    EXPECT_EQ(config.schemeVersion, "");
    EXPECT_FALSE(config.soundEnabled);
    EXPECT_FALSE(config.vibrationEnabled);

    config.LoadFromPlayerPrefs();
    EXPECT_EQ(config.schemeVersion, "0.1");
    EXPECT_TRUE(config.soundEnabled);
    EXPECT_TRUE(config.vibrationEnabled);
    // Loading fills the existing record in place, so references taken earlier stay good.
    EXPECT_EQ(&ConfigStore::Instance(), &config);
}

TEST_F(ConfigStoreTest, StoredRecordsLoadByTheSchemaRule) {
    // Each row holds a stored text, the two switches expected after loading it, and whether a
    // warning is due. The version is compared as exact text, so "0.10" is not "0.1"; another or
    // absent version gives the defaults silently. A wrong type or broken JSON gives the defaults
    // with a warning, and no field is taken over from such a record.
    const struct {
        const char* stored;
        bool sound;
        bool vibration;
        bool warns;
    } cases[] = {
        {R"({"schemeVersion":"0.1","soundEnabled":false,"vibrationEnabled":false})", false, false, false},
        {R"({"schemeVersion":"0.1","soundEnabled":true,"vibrationEnabled":false,"extra":1})", true, false, false},
        {R"({"schemeVersion":"0.0","soundEnabled":false,"vibrationEnabled":false})", true, true, false},
        {R"({"schemeVersion":"0.10","soundEnabled":false,"vibrationEnabled":false})", true, true, false},
        {R"({"soundEnabled":false,"vibrationEnabled":false})", true, true, false},
        {R"({"schemeVersion":"0.1","soundEnabled":"no","vibrationEnabled":false})", true, true, true},
        {R"({"schemeVersion":0.1,"soundEnabled":false,"vibrationEnabled":false})", true, true, true},
        {R"({"schemeVersion":"0.1","soundEnabled":false)", true, true, true},
        {R"([false,false])", true, true, true},
        {"", true, true, false},
    };
    for (const auto& c : cases) {
        engine::PlayerPrefs::SetString("ConfigStore", c.stored);
        // A capture per row, so a warning from one row cannot count for the next.
        engine::LogCapture log;
        // The same record serves all rows, so a load must overwrite whatever the row before left
        // in it.
        ConfigStore& config = ConfigStore::Instance();
        config.LoadFromPlayerPrefs();
        EXPECT_EQ(config.soundEnabled, c.sound) << c.stored;
        EXPECT_EQ(config.vibrationEnabled, c.vibration) << c.stored;
        EXPECT_EQ(config.schemeVersion, "0.1") << c.stored;
        EXPECT_EQ(log.Contains("ConfigStore"), c.warns) << c.stored;
        // Reading never rewrites what the player saved, and what cannot be read is kept before a save can.
        EXPECT_EQ(engine::PlayerPrefs::GetString("ConfigStore"), c.stored);
        if (c.warns) {
            ASSERT_FALSE(prefs->KeptTexts().empty()) << c.stored;
            // The text is set aside unchanged under the label "settings".
            EXPECT_EQ(prefs->KeptTexts().back(), (std::pair<std::string, std::string>{"settings", c.stored}));
            EXPECT_TRUE(log.Contains("the stored text was kept as settings")) << c.stored;
        }
    }
    // Four rows warn, and only those leave a copy: the rows with an old version, or with an
    // unknown key, add none.
    EXPECT_EQ(prefs->KeptTexts().size(), 4u);
}

TEST_F(ConfigStoreTest, SaveWritesCompactJsonAndFlushesAtOnce) {
    ConfigStore& config = ConfigStore::Instance();
    config.LoadFromPlayerPrefs();
    config.soundEnabled = false;
    const int flushes = prefs->FlushCount();
    config.Save();
    EXPECT_EQ(engine::PlayerPrefs::GetString("ConfigStore"),
              R"({"schemeVersion":"0.1","soundEnabled":false,"vibrationEnabled":true})");
    EXPECT_EQ(prefs->FlushCount(), flushes + 1);

    // Dropping the context loses everything in memory, so the values checked below must come from
    // the stored text.
    context.reset();
    context.emplace();
    ConfigStore::Instance().LoadFromPlayerPrefs();
    EXPECT_FALSE(ConfigStore::Instance().soundEnabled);
    EXPECT_TRUE(ConfigStore::Instance().vibrationEnabled);
}

TEST_F(ConfigStoreTest, ClearDeletesTheRecordAndKeepsTheProgressRecord) {
    // A record under a neighbouring key, to show that Clear deletes one key and does not wipe the
    // store.
    engine::PlayerPrefs::SetString("PermanentStore", R"({"schemeVersion":"0.2"})");
    ConfigStore& config = ConfigStore::Instance();
    config.LoadFromPlayerPrefs();
    // Set away from the default, so the check after Clear shows that the record in memory was
    // reset too, not just the stored text.
    config.vibrationEnabled = false;
    config.Save();

    config.Clear();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ConfigStore"));
    EXPECT_TRUE(config.soundEnabled);
    EXPECT_TRUE(config.vibrationEnabled);
    EXPECT_EQ(engine::PlayerPrefs::GetString("PermanentStore"), R"({"schemeVersion":"0.2"})");
}

}  // namespace
}  // namespace game
