// The twenty states of the world map, in the order the shop travels through them.
#pragma once

#include <array>

#include "game/stage/State.h"

namespace game {

class UnitedStates {
public:
    static const State Maine, Illinois, Utah, Minnesota, Washington, Kansas, California, Texas, Tennessee, NewYork,
        SouthDakota, Georgia, Michigan, Montana, Virginia, Colorado, Mississippi, Arizona, Ohio, Florida;

    static constexpr int Count = 20;
    static const std::array<const State*, Count>& OrderedStates();
    // std::out_of_range naming "index" outside 0 to Count - 1.
    static const State& Get(int index);
};

}  // namespace game
