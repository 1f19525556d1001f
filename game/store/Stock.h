// A facility's counters: sources received, items in process, finished items waiting to be taken.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "game/store/PlayerPrefsRepository.h"

namespace game {

class Stock {
public:
    bool operator==(const Stock&) const = default;
    std::vector<int> sources;  // by source kind
    int processing = 0;
    int distributions = 0;

    void ToJson(nlohmann::ordered_json& out) const {
        out["sources"] = sources;
        out["processing"] = processing;
        out["distributions"] = distributions;
    }
    void FromJson(const nlohmann::json& in) {
        ReadField(in, "sources", sources);
        ReadField(in, "processing", processing);
        ReadField(in, "distributions", distributions);
    }
};

}  // namespace game
