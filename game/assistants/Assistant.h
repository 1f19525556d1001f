// A computer-controlled carrier. For now: the number the stage start-up gives it.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Assistant : public engine::Component {
    ENGINE_COMPONENT(Assistant, engine::Component)
public:
    int AssistantIndex = 0;  // position in the stage controller's list; selects the stored state
    // The bed it was heading for was cleaned by someone else. For now the assistant does not move, so there
    // is no destination to change.
    void ChangeDestination() {}
};

}  // namespace game
