// The settings panel: button faces, the two toggles, what they store and what they do to the music.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/sound/SoundManager.h"
#include "game/store/ConfigPanel.h"
#include "support/SoundFixture.h"

namespace game {
namespace {

using Kind = engine::RecordingAudioBackend::CallKind;

class ConfigPanelTest : public testing_support::SoundFixture {
protected:
    // The sprite names are filled in while the object is inactive, because the panel chooses its
    // button faces when it is activated.
    ConfigPanel& MakePanel() {
        engine::GameObject& go = engine.GetScene().CreateGameObject("ConfigPanel");
        go.SetActive(false);
        ConfigPanel& panel = go.AddComponent<ConfigPanel>();
        panel.soundEnabledButtonSprite = "sound_on";
        panel.soundDisabledButtonSprite = "sound_off";
        panel.vibrationEnabledButtonSprite = "vibration_on";
        panel.vibrationDisabledButtonSprite = "vibration_off";
        go.SetActive(true);
        return panel;
    }
};

TEST_F(ConfigPanelTest, FirstSoundToggleStoresTheRecordStopsTheMusicAndSwitchingOnRestartsIt) {
    // The settings are loaded before the music starts: a record that has not been loaded has its
    // sound switched off.
    ConfigStore::Instance().LoadFromPlayerPrefs();
    ASSERT_TRUE(Sound::PlayBGM(BGM::Shop));
    engine::AudioSource* music = SoundInstance().BGMSource();
    ConfigPanel& panel = MakePanel();
    EXPECT_EQ(panel.soundButton.sprite, "sound_on");
    EXPECT_EQ(panel.vibrationButton.sprite, "vibration_on");

    // Counted from here, so flushes made during the setup do not matter and the click must add
    // exactly one.
    const int flushes = memoryPrefs->FlushCount();
    panel.soundButton.Click();
    // The whole text is compared: the other switch keeps its value and the key order stays fixed.
    EXPECT_EQ(engine::PlayerPrefs::GetString("ConfigStore"),
              R"({"schemeVersion":"0.1","soundEnabled":false,"vibrationEnabled":true})");
    EXPECT_EQ(memoryPrefs->FlushCount(), flushes + 1);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(panel.soundButton.sprite, "sound_off");

    // Forgets the first start of the music, so the single play found below belongs to the second
    // click.
    audio->ClearCalls();
    panel.soundButton.Click();
    EXPECT_TRUE(music->IsPlaying());
    // Switching on brings back the clip that BGM::Shop had started, and it loops again.
    auto plays = PlaysOf("Sounds/bgm/field");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(panel.soundButton.sprite, "sound_on");
    EXPECT_EQ(engine::PlayerPrefs::GetString("ConfigStore"),
              R"({"schemeVersion":"0.1","soundEnabled":true,"vibrationEnabled":true})");
}

TEST_F(ConfigPanelTest, VibrationToggleStoresTheRecordAndLeavesTheMusicAlone) {
    ConfigStore::Instance().LoadFromPlayerPrefs();
    ASSERT_TRUE(Sound::PlayBGM(BGM::Shop));
    ConfigPanel& panel = MakePanel();
    // Drops the Play call made by PlayBGM above; any Play or Stop seen later would come from the
    // vibration button.
    audio->ClearCalls();

    panel.vibrationButton.Click();
    EXPECT_EQ(panel.vibrationButton.sprite, "vibration_off");
    EXPECT_EQ(panel.soundButton.sprite, "sound_on");
    EXPECT_EQ(engine::PlayerPrefs::GetString("ConfigStore"),
              R"({"schemeVersion":"0.1","soundEnabled":true,"vibrationEnabled":false})");
    EXPECT_TRUE(audio->CallsOf(Kind::Play).empty());
    EXPECT_TRUE(audio->CallsOf(Kind::Stop).empty());
    // The new setting takes effect at once: the request is made, but nothing reaches the haptics.
    Sound::PlayVibration(6);
    EXPECT_TRUE(haptics->calls.empty());
}

TEST_F(ConfigPanelTest, FacesShowTheLoadedSettingsWhenThePanelOpens) {
    // The two settings differ, so a panel that mixed up its two faces would be caught.
    engine::PlayerPrefs::SetString("ConfigStore",
                                   R"({"schemeVersion":"0.1","soundEnabled":false,"vibrationEnabled":true})");
    ConfigStore::Instance().LoadFromPlayerPrefs();
    ConfigPanel& panel = MakePanel();
    EXPECT_EQ(panel.soundButton.sprite, "sound_off");
    EXPECT_EQ(panel.vibrationButton.sprite, "vibration_on");

    // Reopening after the settings changed elsewhere shows the new state.
    panel.gameObject.SetActive(false);
    // Changed on the record itself, without a click, so the panel can learn of it only when it is
    // activated again.
    ConfigStore::Instance().vibrationEnabled = false;
    panel.gameObject.SetActive(true);
    EXPECT_EQ(panel.vibrationButton.sprite, "vibration_off");
}

}  // namespace
}  // namespace game
