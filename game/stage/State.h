// One state of the world map: its place in the order of stages and its name.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

struct State {
    int index = 0;  // position in UnitedStates::OrderedStates
    std::string name;

    // The name as the map and the start card write it: "NEW YORK".
    std::string UpperName() const {
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return upper;
    }
};

}  // namespace game
