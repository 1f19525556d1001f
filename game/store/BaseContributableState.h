// The stored part every contributable shares: its grades and what has been paid towards the next one.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "game/store/PlayerPrefsRepository.h"

namespace game {

class BaseContributableState {
public:
    bool operator==(const BaseContributableState&) const = default;
    int maxGrade = 0;
    int grade = 0;
    std::vector<int> contributions;  // paid towards the next grade, one per required item

    void ToJson(nlohmann::ordered_json& out) const {
        out["maxGrade"] = maxGrade;
        out["grade"] = grade;
        out["contributions"] = contributions;
    }
    void FromJson(const nlohmann::json& in) {
        ReadField(in, "maxGrade", maxGrade);
        ReadField(in, "grade", grade);
        ReadField(in, "contributions", contributions);
    }

protected:
    BaseContributableState() = default;
};

}  // namespace game
