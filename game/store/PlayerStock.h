// What a carrier (the player or an assistant) has on its back: money units and field items by kind.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "game/store/PlayerPrefsRepository.h"

namespace game {

class PlayerStock {
public:
    int money = 0;                // carried money units
    std::vector<int> fieldItems;  // by field item index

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
