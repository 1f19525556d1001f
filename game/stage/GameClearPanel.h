// The panel shown when a stage is cleared.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class GameClearPanel : public engine::Component {
public:
    std::string_view TypeName() const override { return "GameClearPanel"; }
};

}  // namespace game
