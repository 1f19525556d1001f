#include "game/player/PlayerGradeUpArea.h"

#include "game/contribution/OnceOnlyObject.h"

namespace game {

void PlayerGradeUpArea::Start() {
    TriggerCollider();
}

engine::Collider* PlayerGradeUpArea::TriggerCollider() {
    // Entered in the first physics step, before this component has started: look it up then.
    if (!_collider) _collider = gameObject.GetComponent<engine::Collider>();
    return _collider.Get();
}

void PlayerGradeUpArea::GradeUp() {
    if (engine::Collider* collider = TriggerCollider()) collider->SetEnabled(false);
    if (engine::GameObject* chest = TreasureChest.Get()) chest->SetActive(false);
}

OnceOnlyObject* PlayerGradeUpArea::OnceOnly() const {
    return gameObject.GetComponent<OnceOnlyObject>();
}

}  // namespace game
