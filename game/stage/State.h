// One state of the world map: its place in the order of stages and its name.
#pragma once

#include <string>

namespace game {

struct State {
    int index = 0;  // position in UnitedStates::OrderedStates
    std::string name;
};

}  // namespace game
