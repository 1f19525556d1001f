// A contributable that also works as a facility: an active switch and its counters, after the base fields.
#pragma once

#include "game/store/BaseContributableState.h"
#include "game/store/RecordJson.h"
#include "game/store/Stock.h"

namespace game {

class BaseFactoryState : public BaseContributableState {
public:
    bool operator==(const BaseFactoryState&) const = default;
    bool isActive = false;
    Stock stock;

    void ToJson(nlohmann::ordered_json& out) const {
        BaseContributableState::ToJson(out);
        out["isActive"] = isActive;
        record::Write(out, "stock", stock);
    }
    void FromJson(const nlohmann::json& in) {
        BaseContributableState::FromJson(in);
        ReadField(in, "isActive", isActive);
        record::Read(in, "stock", stock);
    }

protected:
    BaseFactoryState() = default;
};

}  // namespace game
