// A spot on the floor that raises the player's grade once: walking in opens its chest and switches it off.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class OnceOnlyObject;

class PlayerGradeUpArea : public engine::Component {
    ENGINE_COMPONENT(PlayerGradeUpArea, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::GameObject> TreasureChest;  // optional: shown until the area is used

    // The area has been used: no more entries, and the chest goes.
    void GradeUp();
    // Still on the floor to be walked into.
    bool IsOffered() const;
    // The once-only flag on the same object that keeps the area away on later loads of the stage.
    OnceOnlyObject* OnceOnly() const;

    void Start() override;

private:
    engine::Collider* TriggerCollider();

    engine::Ref<engine::Collider> _collider;
};

}  // namespace game
