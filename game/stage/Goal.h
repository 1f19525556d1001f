// The goal counter where the player delivers money toward the stage's goal.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Goal : public engine::Component {
public:
    std::string_view TypeName() const override { return "Goal"; }
};

}  // namespace game
