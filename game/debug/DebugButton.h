// The button that opens the debug menu; only development builds keep it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Menu;

class DebugButton : public engine::Component {
    ENGINE_COMPONENT(DebugButton, engine::Component)
public:
    engine::Ref<Menu> menu;
    bool developmentBuild;  // the build's flag; other builds hide the button, so the menu never opens

    DebugButton();
    void OnClick();
    void Start() override;
};

}  // namespace game
