// The settings panel: two switches (sound, vibration) whose faces show the current setting.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "game/store/ConfigStore.h"

namespace game {

class ConfigPanel final : public engine::Component {
    ENGINE_COMPONENT(ConfigPanel, engine::Component)
public:
    // What the panel needs of a button until it is bound to the UI layer's widgets: the sprite its image
    // shows and what a click does.
    struct SwitchButton {
        std::string sprite;
        std::function<void()> onClick;
        void Click() const {
            if (onClick) onClick();
        }
    };

    // --- Scene configuration
    std::string soundEnabledButtonSprite;
    std::string soundDisabledButtonSprite;
    std::string vibrationEnabledButtonSprite;
    std::string vibrationDisabledButtonSprite;
    SwitchButton soundButton;
    SwitchButton vibrationButton;

    void Awake() override;
    void OnEnable() override;

    void ToggleSound();
    void ToggleVibration();

private:
    ConfigStore& Config();
    void UpdateButtonFaces();

    ConfigStore* _config = nullptr;
};

}  // namespace game
