// What a character can carry: money packages and the four kinds of field item. Values are stored in levels.
#pragma once

#include <cstdint>

namespace game {

enum class ItemType : std::int32_t {
    None = 0,
    Money = 1,
    FieldItem1 = 101,
    FieldItem2 = 102,
    FieldItem3 = 103,
    FieldItem4 = 104,
};

}  // namespace game
