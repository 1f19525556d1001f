// A flag of something that happens once per stage (a player grade-up area that has been used).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class OnceOnlyObject : public engine::Component {
public:
    int index = 0;  // position in the stage controller's list; selects the stored state
    std::string_view TypeName() const override { return "OnceOnlyObject"; }
};

}  // namespace game
