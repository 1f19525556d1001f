// The settings panel on screen: real buttons for the panel's two switches, faces that follow the settings.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/store/ConfigPanel.h"

namespace game {

class ConfigPanelView : public engine::Component {
    ENGINE_COMPONENT(ConfigPanelView, engine::Component)
public:
    // How a button looks for each sprite name the panel may give it.
    struct Face {
        std::string sprite;
        std::string label;
        engine::Vector4 colour{1.0f};
    };
    struct SwitchView {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> image;
        engine::Ref<engine::Text> label;
    };

    // --- Scene configuration
    engine::Ref<ConfigPanel> panel;
    SwitchView sound, vibration;
    std::vector<Face> faces;

    void Start() override;
    void LateUpdate() override;

private:
    void ShowFace(const SwitchView& view, const std::string& sprite) const;

    bool _wired = false;
};

}  // namespace game
