// The settings panel (sound and vibration switches).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class ConfigPanel : public engine::Component {
public:
    std::string_view TypeName() const override { return "ConfigPanel"; }
};

}  // namespace game
