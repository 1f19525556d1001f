// One assistant's part of the progress record; it carries over from stage to stage.
#pragma once

#include <optional>

#include "game/store/PlayerStock.h"
#include "game/store/RecordJson.h"

namespace game {

class AssistantState {
public:
    bool operator==(const AssistantState&) const = default;
    std::optional<PlayerStock> stock;  // rebuilt by the assistant when it starts
    int maxTotalStock = 0;
    int grade = 0;

    void ToJson(nlohmann::ordered_json& out) const {
        record::Write(out, "stock", stock);
        out["maxTotalStock"] = maxTotalStock;
        out["grade"] = grade;
    }
    void FromJson(const nlohmann::json& in) {
        record::Read(in, "stock", stock);
        ReadField(in, "maxTotalStock", maxTotalStock);
        ReadField(in, "grade", grade);
    }
};

}  // namespace game
