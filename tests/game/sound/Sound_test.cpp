// The sound manager against the recording backend: pitch-up timing, channels, the sound switch, the holder's
// life across scene loads, loading and vibration.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/sound/SoundManager.h"
#include "support/SoundFixture.h"

namespace game {
namespace {

using Kind = engine::RecordingAudioBackend::CallKind;

class SoundTest : public testing_support::SoundFixture {
protected:
    // The settings live in one shared instance, and some tests flip its switches, so they are
    // loaded again for each test.
    SoundTest() { ConfigStore::Instance().LoadFromPlayerPrefs(); }
    // Past the first 0.1 s, where every channel's last play (time 0) still counts as recent.
    void SettleClock() { engine.Run(60, 1.0f / 60.0f); }
};

TEST_F(SoundTest, QuickReplaysRiseInPitchAndAPauseResetsIt) {
    SettleClock();
    // Ten plays 0.05 s apart, each raising the pitch by 0.05: 1.00, 1.05 and so on up to 1.45. The
    // frame after the last play gives half of the pause, and the one after the loop completes it.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(Sound::PlaySE(SE::Pop));
        engine.Frame(0.05f);
    }
    engine.Frame(0.05f);  // now 0.1 s after the last play
    ASSERT_TRUE(Sound::PlaySE(SE::Pop));

    // The plays are read back from the recording backend in the order they were made, so the index
    // is also the number of quick replays before it.
    auto plays = PlaysOf("Sounds/se/pop");
    ASSERT_EQ(plays.size(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(plays[i].pitch, 1.0 + 0.05 * i, 1e-4) << "play " << i;
    EXPECT_FLOAT_EQ(plays[10].pitch, 1.0f);
}

TEST_F(SoundTest, PitchHasNoUpperBoundAndFollowsScaledGameTime) {
    SettleClock();
    engine::Time::SetTimeScale(0.5f);
    // 0.15 s of real time between plays is 0.075 s of game time: still a quick replay.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(Sound::PlaySE(SE::FactoryShop));
        engine.Frame(0.15f);
    }
    auto plays = PlaysOf("Sounds/se/factory_shop");
    ASSERT_EQ(plays.size(), 30u);
    // The thirtieth play has 29 rises behind it and stands at 2.45, where a cap would have shown.
    // Had the gaps been counted in real time, 0.15 s would have reset the pitch every time.
    EXPECT_NEAR(plays.back().pitch, 1.0 + 0.05 * 29, 1e-3);
    // The time scale is static and not part of this test's engine, so it is set back for the tests
    // that follow.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(SoundTest, EffectsOnSeparateChannelsDoNotShareTheirPitch) {
    SettleClock();
    // The two effects alternate within the same frame. With a shared count the third pop would be
    // the fifth play and come out at 1.20 instead of 1.10.
    for (int i = 0; i < 3; ++i) {
        Sound::PlaySE(SE::Pop);
        Sound::PlaySE(SE::Walk);
        engine.Frame(0.05f);
    }
    auto pops = PlaysOf("Sounds/se/pop");
    auto walks = PlaysOf("Sounds/se/walk");
    ASSERT_EQ(pops.size(), 3u);
    ASSERT_EQ(walks.size(), 3u);
    EXPECT_NE(pops[0].source, walks[0].source);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pops[i].pitch, 1.0 + 0.05 * i, 1e-4);
        EXPECT_NEAR(walks[i].pitch, 1.0 + 0.05 * i, 1e-4);
    }
}

TEST_F(SoundTest, ChannelsHaveTheirFixedVolumesAndTheMusicLoopsQuietly) {
    ASSERT_TRUE(Sound::PlayBGM(BGM::Shop));
    auto music = PlaysOf("Sounds/bgm/field");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, 0.4f);

    // Every row has a clip of its own, so looking up by clip finds exactly the one play just made.
    // Pitch is not checked here, which is why the clock need not settle first.
    const struct {
        SE key;
        const char* clip;
        float volume;
    } cases[] = {{SE::Walk, "Sounds/se/walk", 0.2f},
                 {SE::KickScooter, "Sounds/se/kick_scooter", 0.1f},
                 {SE::Bike, "Sounds/se/bike", 0.1f},
                 {SE::Pop, "Sounds/se/pop", 1.0f},
                 {SE::Goal, "Sounds/se/goal", 1.0f},
                 {SE::ClearGame, "Sounds/se/clear_donuts_shop", 1.0f},
                 {SE::FactoryShop, "Sounds/se/factory_shop", 1.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Sound::PlaySE(c.key));
        auto plays = PlaysOf(c.clip);
        ASSERT_EQ(plays.size(), 1u) << c.clip;
        EXPECT_FLOAT_EQ(plays[0].volume, c.volume) << c.clip;
        EXPECT_FALSE(plays[0].loop) << c.clip;
    }
}

TEST_F(SoundTest, SoundOffPlaysNothingButLeavesTheMusicAlone) {
    ASSERT_TRUE(Sound::PlayBGM(BGM::Shop));
    // Fetched while the music plays, so that its state can be asked directly instead of being
    // inferred from recorded calls.
    engine::AudioSource* music = SoundInstance().BGMSource();
    ASSERT_NE(music, nullptr);
    ConfigStore::Instance().soundEnabled = false;
    // Drops the recorded start of the music. What is recorded from here on happened with the sound
    // off.
    audio->ClearCalls();

    EXPECT_FALSE(Sound::PlaySE(SE::Pop));
    // Asking for the track that is already playing must neither restart nor stop it while the
    // sound is off.
    EXPECT_FALSE(Sound::PlayBGM(BGM::Shop));
    EXPECT_TRUE(audio->CallsOf(Kind::Play).empty());
    EXPECT_TRUE(audio->CallsOf(Kind::Stop).empty());
    EXPECT_TRUE(music->IsPlaying());

    // The switch is read at every call, not cached.
    EXPECT_TRUE(Sound::StopBGM());
    // Stopping does not depend on the switch: the sound is still off here, and StopBGM has
    // succeeded and ended the music.
    EXPECT_FALSE(music->IsPlaying());
    ConfigStore::Instance().soundEnabled = true;
    EXPECT_TRUE(Sound::PlaySE(SE::Pop));
}

TEST_F(SoundTest, HolderSurvivesSceneLoadsAndIsRebuiltWhenDestroyed) {
    engine.Scenes().Register("Shop", [](engine::Scene& scene) { scene.CreateGameObject("Floor"); });
    // A scene is loaded before the first sound, so the holder comes into being in one scene and
    // has to outlive the change to the next.
    ASSERT_TRUE(engine.Scenes().LoadNow("Shop"));
    ASSERT_TRUE(Sound::PlayBGM(BGM::Shop));
    engine::GameObject* holder = SoundInstance().Holder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Name(), "Sound");
    engine::AudioSource* music = SoundInstance().BGMSource();

    ASSERT_TRUE(engine.Scenes().LoadNow("Shop"));
    // The same pointer, not just an object of the same name: a rebuilt holder would have cut the
    // music off.
    EXPECT_EQ(SoundInstance().Holder(), holder);
    EXPECT_TRUE(music->IsPlaying());  // the music goes on from one stage to the next

    engine.GetScene().Destroy(*holder);
    // The destruction is given a frame to take effect before the holder is expected to be gone.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(SoundInstance().Holder(), nullptr);
    // No explicit setup is needed after the loss: the next play builds the holder again.
    ASSERT_TRUE(Sound::PlaySE(SE::Walk));
    engine::GameObject* rebuilt = SoundInstance().Holder();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->Name(), "Sound");
    // The new holder's channels must have their volumes again as well, and 0.2 is the walk
    // channel's.
    EXPECT_FLOAT_EQ(PlaysOf("Sounds/se/walk").back().volume, 0.2f);
}

TEST_F(SoundTest, ADuplicateKeyReplacesTheClipWithAWarning) {
    // Brings the manager up before the log is captured, so that the clips are already registered
    // and the LoadSE below is the second registration of its key.
    SoundInstance();
    engine::LogCapture log;
    SoundInstance().LoadSE(SE::Pop, "se/walk");
    // The message says that an SE with the same key was registered twice. It is only a warning,
    // since the new clip does take the place of the old one.
    EXPECT_TRUE(log.Contains("同じキーを持つSEを重複して登録しました"));
    ASSERT_NE(SoundInstance().ClipOf(SE::Pop), nullptr);
    EXPECT_EQ(SoundInstance().ClipOf(SE::Pop)->Name(), "Sounds/se/walk");

    SoundInstance().LoadBGM(BGM::Shop, "se/goal");
    EXPECT_TRUE(log.Contains("同じキーを持つBGMを重複して登録しました"));
    EXPECT_EQ(SoundInstance().ClipOf(BGM::Shop)->Name(), "Sounds/se/goal");
}

TEST_F(SoundTest, AnUnregisteredKeyWarnsAndPlaysNothing) {
    engine::LogCapture log;
    // Casting from int gives a key that no clip was registered under. The message names it by its
    // number.
    EXPECT_FALSE(Sound::PlaySE(static_cast<SE>(42)));
    EXPECT_TRUE(log.Contains("未登録のSE 42 を再生しようとしました"));
    EXPECT_FALSE(Sound::PlayBGM(static_cast<BGM>(7)));
    EXPECT_TRUE(log.Contains("未登録のBGM 7 を再生しようとしました"));
    EXPECT_TRUE(audio->CallsOf(Kind::Play).empty());
}

// One row: the two conditions, the requested duration, and the calls the device should receive, in
// order. An empty list means that the device must not be touched.
struct VibrationCase {
    bool vibrationEnabled;
    bool canVibrate;
    int milliseconds;
    std::vector<engine::RecordingHaptics::Call> expected;
};

TEST_F(SoundTest, VibrationFollowsTheSwitchTheDeviceAndTheDuration) {
    // Durations from 1000 ms up add a default vibration after the timed one, so 999 and 1000 stand
    // on the two sides of that limit. Zero and negative durations do nothing, even with both
    // conditions met.
    const VibrationCase cases[] = {
        {true, true, 6, {{false, 6}}},
        {true, true, 999, {{false, 999}}},
        {true, true, 1000, {{false, 1000}, {true, 0}}},
        {true, true, 1500, {{false, 1500}, {true, 0}}},
        {false, true, 6, {}},
        {true, false, 1500, {}},
        {true, true, 0, {}},
        {true, true, -5, {}},
    };
    for (const auto& c : cases) {
        // A new recorder for each row, so its calls start out empty. The raw pointer is taken
        // first because the move leaves backend empty.
        auto backend = std::make_unique<engine::RecordingHaptics>(c.canVibrate);
        engine::RecordingHaptics* recorded = backend.get();
        engine::Haptics::Use(std::move(backend));
        ConfigStore::Instance().vibrationEnabled = c.vibrationEnabled;
        Sound::PlayVibration(c.milliseconds);
        // Fatal on a mismatch, because the loop below indexes the recorded calls by the expected
        // count.
        ASSERT_EQ(recorded->calls.size(), c.expected.size()) << c.milliseconds << " ms";
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(recorded->calls[i].isDefault, c.expected[i].isDefault);
            EXPECT_EQ(recorded->calls[i].milliseconds, c.expected[i].milliseconds);
        }
    }
}

class SoundWithMissingClipTest : public testing_support::SoundFixture {
protected:
    SoundWithMissingClipTest() : SoundFixture({"se/goal"}) { ConfigStore::Instance().LoadFromPlayerPrefs(); }
};

// A registered key without a clip differs from an unknown key: the play still reports success and
// the clip name is empty, whereas an unknown key returns false.
TEST_F(SoundWithMissingClipTest, AMissingClipCountsAsLoadedAndPlaysSilently) {
    engine::LogCapture log;
    EXPECT_TRUE(Sound::PlaySE(SE::Goal));
    EXPECT_TRUE(log.Contains("se/goal"));
    EXPECT_TRUE(SoundInstance().HasSE(SE::Goal));
    EXPECT_EQ(SoundInstance().ClipOf(SE::Goal), nullptr);
    for (const auto& c : audio->CallsOf(Kind::Play)) EXPECT_EQ(c.clip, "");
}

TEST(SoundLoadOrder, EffectsLoadFirstInTheirOrderThenTheMusic) {
    // With no clip on disk every load logs its path, which shows the order.
    testing_support::ScratchDir empty;
    // The resource root is static, so it is remembered here and put back once the loads are done.
    auto previous = engine::Resources::Root();
    engine::Resources::SetRoot(empty.Path());
    engine::Engine engine;
    std::vector<std::string> order;
    {
        // The context and the capture live only in this inner block, so the context is gone before
        // the root is restored and before the engine declared above it.
        game::GameContext context;
        engine::LogCapture log;
        // Any first use makes the manager load its clips. This one does so without starting a
        // sound.
        Sound::StopBGM();
        for (const auto& line : log.Lines()) {
            auto at = line.text.find("\"Sounds/");
            if (at == std::string::npos) continue;
            // The opening quote and "Sounds/" are 8 characters. For "Sounds/se/pop" in quotes with
            // at = 0, the closing quote is at 14, so 14 - 0 - 8 = 6 characters from position 8
            // give se/pop. Searching from at + 1 skips the opening quote.
            order.push_back(line.text.substr(at + 8, line.text.find('"', at + 1) - at - 8));
        }
    }
    engine::Resources::SetRoot(previous);
    const std::vector<std::string> expected = {"se/pop",
                                               "se/goal",
                                               "se/build",
                                               "se/grade_up",
                                               "se/walk",
                                               "se/kick_scooter",
                                               "se/bike",
                                               "se/build_garden",
                                               "se/get_flour",
                                               "se/get_donuts",
                                               "se/clear_donuts_shop",
                                               "se/factory_shop",
                                               "bgm/field"};
    // Comparing whole lists also catches a clip that is loaded twice, left out or added.
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace game
