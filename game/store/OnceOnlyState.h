// Whether a once-only event is still to happen.
#pragma once

#include <nlohmann/json.hpp>

#include "game/store/PlayerPrefsRepository.h"

namespace game {

class OnceOnlyState {
public:
    bool operator==(const OnceOnlyState&) const = default;
    bool isActive = false;  // true until the event has happened

    void ToJson(nlohmann::ordered_json& out) const { out["isActive"] = isActive; }
    void FromJson(const nlohmann::json& in) { ReadField(in, "isActive", isActive); }
};

}  // namespace game
