// The rows of the two master-data resources, and the wrapper both are stored in.
#pragma once

#include <cstdint>

namespace game {

struct Stage {
    std::int32_t stageNumber = 0;      // order key; rows at 0 or below are ignored
    std::int32_t goalMoneyNumber = 0;  // money units to deliver to the goal counter
};

struct PlayerGrade {
    std::int32_t grade = 0;           // order key; rows at 0 or below are ignored
    float speed = 0.0f;               // metres per second
    std::int32_t maxStocks = 0;       // most items carried at once
    std::int32_t maxStackHeight = 0;  // items in one column of the carried stack
};

template <typename T>
struct JsonWrapper {
    T payload{};
};

}  // namespace game
