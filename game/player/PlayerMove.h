// The player's locomotion. For now only the switch the stage controller turns input off and on with.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class PlayerMove : public engine::Component {
public:
    // Input on or off (the start panel, a camera focus, the settings panel and the stage clear turn it off).
    void SetEnabled(bool isEnabled) { _enabled = isEnabled; }
    bool InputEnabled() const { return _enabled; }
    std::string_view TypeName() const override { return "PlayerMove"; }

private:
    bool _enabled = true;
};

}  // namespace game
