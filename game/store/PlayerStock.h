// What a carrier (the player or an assistant) has on its back: money units and field items by kind.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "game/core/ItemType.h"
#include "game/store/PlayerPrefsRepository.h"

namespace game {

class PlayerStock {
public:
    bool operator==(const PlayerStock&) const = default;
    int money = 0;                // carried money units
    std::vector<int> fieldItems;  // by field item index

    // Money or one field item kind, by count (negative to take); the list grows to the kind. Any other type
    // is an argument error.
    void Add(ItemType itemType, int count);

    void ToJson(nlohmann::ordered_json& out) const {
        out["money"] = money;
        out["fieldItems"] = fieldItems;
    }
    void FromJson(const nlohmann::json& in) {
        ReadField(in, "money", money);
        ReadField(in, "fieldItems", fieldItems);
    }
};

}  // namespace game
