// The payment spot on the floor of an unlockable area: a ring while there is something to pay, and a disc
// inside it that grows with what has been paid towards the current step.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/contribution/BaseContributable.h"

namespace game {

class PaySpotView : public engine::Component {
    ENGINE_COMPONENT(PaySpotView, engine::Component)
public:
    engine::Ref<BaseContributable> target;
    engine::Ref<engine::GameObject> ring;  // shown while the target takes payments
    engine::Ref<engine::GameObject> fill;  // scaled on x and z by the paid share
    float fullFillDiameter = 1.0f;

    // The share of the current step already paid, 0 to 1 (0 for a step that asks for no items).
    static float PaidShare(BaseContributable& target);

    void LateUpdate() override;

private:
    int _shownGrade = -1;
    long _shownCredit = -1;
    int _shownState = -1;
};

}  // namespace game
