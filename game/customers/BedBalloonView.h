// Shows, over a dirty bed, the balloon of the item kind it wants; hides it once the bed is clean.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/ItemType.h"

namespace game {

class Bed;
class DesiredDonutBalloon;

class BedBalloonView : public engine::Component {
    ENGINE_COMPONENT(BedBalloonView, engine::Component)
public:
    engine::Ref<Bed> bed;
    engine::Ref<DesiredDonutBalloon> balloon;  // an object of its own, not under this one (it switches itself off)

    void LateUpdate() override;

private:
    bool _shown = false;
    ItemType _shownKind = ItemType::None;
};

}  // namespace game
