// What one step of a contributable's grade table unlocks. Values are stored in level data.
#pragma once

#include <cstdint>

namespace game {

enum class GradeUpTarget : std::int32_t {
    None = 0,
    SelfGrade = 1,
    BuildMill = 2,
    MillMaxGrade = 3,
    BuildDonutsFactory = 4,
    DonutsFactoryMaxGrade = 5,
    PlayerGrade2 = 6,
    PlayerGrade3 = 7,
    OpenCondition1 = 8,  // passable once the player's stored grade is at least 1
    OpenCondition2 = 9,
    OpenCondition3 = 10,
};

}  // namespace game
