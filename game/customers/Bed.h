// A bed customers lie on. For now: the settings the stage start-up gives every bed.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/ItemType.h"

namespace game {

class Bed : public engine::Component {
public:
    bool IsRecording = false;
    int Index = 0;
    ItemType TargetItemType = ItemType::None;
    float VipRate = 0.0f;  // percent
    bool enabledVip = false;

    void SetYogosiPattern1(int pattern) { _yogosiPattern1 = pattern; }
    void SetYogosiPattern2(int pattern) { _yogosiPattern2 = pattern; }
    int YogosiPattern1() const { return _yogosiPattern1; }
    int YogosiPattern2() const { return _yogosiPattern2; }
    std::string_view TypeName() const override { return "Bed"; }

private:
    int _yogosiPattern1 = 0;
    int _yogosiPattern2 = 0;
};

}  // namespace game
