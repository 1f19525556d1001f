// The player character's part of the progress record: stock, capacity, grade and this stage's sales.
#pragma once

#include <optional>
#include <vector>

#include "game/store/PlayerStock.h"
#include "game/store/RecordJson.h"

namespace game {

class PlayerState {
public:
    bool operator==(const PlayerState&) const = default;
    std::optional<PlayerStock> stock;  // what the player carries now
    int maxTotalStock = 0;             // carrying capacity
    int grade = 0;                     // 0-based; indexes the player grade tables
    std::vector<int> soldDonuts;       // always empty
    std::vector<int> soldItems;        // units delivered to the goal, by item index

    void ToJson(nlohmann::ordered_json& out) const {
        record::Write(out, "stock", stock);
        out["maxTotalStock"] = maxTotalStock;
        out["grade"] = grade;
        out["soldDonuts"] = soldDonuts;
        out["soldItems"] = soldItems;
    }
    void FromJson(const nlohmann::json& in) {
        record::Read(in, "stock", stock);
        ReadField(in, "maxTotalStock", maxTotalStock);
        ReadField(in, "grade", grade);
        ReadField(in, "soldDonuts", soldDonuts);
        ReadField(in, "soldItems", soldItems);
    }
};

}  // namespace game
