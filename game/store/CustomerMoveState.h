// The two stored flags of the customer flow.
#pragma once

#include <nlohmann/json.hpp>

#include "game/store/PlayerPrefsRepository.h"

namespace game {

class CustomerMoveState {
public:
    bool operator==(const CustomerMoveState&) const = default;
    bool isTutorial = false;  // the VIP tutorial is pending
    bool vipEnable = false;   // VIP customers come; read at every stage start

    void ToJson(nlohmann::ordered_json& out) const {
        out["isTutorial"] = isTutorial;
        out["vipEnable"] = vipEnable;
    }
    void FromJson(const nlohmann::json& in) {
        ReadField(in, "isTutorial", isTutorial);
        ReadField(in, "vipEnable", vipEnable);
    }
};

}  // namespace game
