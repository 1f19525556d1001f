// Scales a panel laid out for one screen height to the height it actually has.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class PanelScaler : public engine::Component {
    ENGINE_COMPONENT(PanelScaler, engine::Component)
public:
    float originalHeight = 1920.0f;  // the height the panel was designed for
    bool keepChildrenScale = false;  // children keep their size on screen

    void Start() override;
};

}  // namespace game
