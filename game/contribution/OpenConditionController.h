// An unlockable area. For now: its number, its bed, and the level data that decide how it opens.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/customers/Bed.h"

namespace game {

class OpenConditionController : public engine::Component {
public:
    int OpenConditionIndex = 0;  // position in the stage controller's list; selects the stored state
    engine::Ref<game::Bed> Bed;  // the bed this area brings into service, if any
    int TargetPlayerGrade = 0;   // player grade needed before paying (0: none)
    int MoneyNum = 0;            // money that opens the area
    std::vector<int> nextAreas;  // areas shown once this one opens, by index
    std::string_view TypeName() const override { return "OpenConditionController"; }
};

}  // namespace game
