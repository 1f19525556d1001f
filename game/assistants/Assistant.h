// A computer-controlled carrier. For now: the number the stage start-up gives it.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Assistant : public engine::Component {
public:
    int AssistantIndex = 0;  // position in the stage controller's list; selects the stored state
    std::string_view TypeName() const override { return "Assistant"; }
};

}  // namespace game
