/*
 * Flips the sound and vibration settings, saves each change at once and picks the button sprites
 * from the resulting flags. Awake ties the buttons' clicks to the toggles, and these reach the
 * record through Config, so they act on the current one even if it was replaced after OnEnable.
 */
#include "game/store/ConfigPanel.h"

#include "game/sound/Sound.h"

namespace game {

void ConfigPanel::Awake() {
    soundButton.onClick = [this] { ToggleSound(); };
    vibrationButton.onClick = [this] { ToggleVibration(); };
}

void ConfigPanel::OnEnable() {
    _config = &ConfigStore::Instance();
    UpdateButtonFaces();
}

// A click can only come while the panel is shown, but the record may have been replaced since.
ConfigStore& ConfigPanel::Config() {
    if (_config != &ConfigStore::Instance()) _config = &ConfigStore::Instance();
    return *_config;
}

void ConfigPanel::UpdateButtonFaces() {
    ConfigStore& config = Config();
    soundButton.sprite = config.soundEnabled ? soundEnabledButtonSprite : soundDisabledButtonSprite;
    vibrationButton.sprite = config.vibrationEnabled ? vibrationEnabledButtonSprite : vibrationDisabledButtonSprite;
}

void ConfigPanel::ToggleSound() {
    ConfigStore& config = Config();
    config.soundEnabled = !config.soundEnabled;
    config.Save();
    // The flag has already been flipped here, so true means sound was just switched on and the
    // shop music starts.
    if (config.soundEnabled)
        Sound::PlayBGM(BGM::Shop);
    else
        Sound::StopBGM();
    UpdateButtonFaces();
}

void ConfigPanel::ToggleVibration() {
    ConfigStore& config = Config();
    config.vibrationEnabled = !config.vibrationEnabled;
    config.Save();
    UpdateButtonFaces();
}

}  // namespace game
