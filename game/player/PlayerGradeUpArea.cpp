/*
 * The trigger collider's enabled flag is the used-or-not state: GradeUp clears it and hides the
 * chest, and IsOffered reads it back together with the object's active state.
 */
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

bool PlayerGradeUpArea::IsOffered() const {
    if (!gameObject.ActiveInHierarchy()) return false;
    // Being const, this cannot fill the cache, so it looks the collider up afresh until
    // TriggerCollider has stored it.
    const engine::Collider* collider = _collider ? _collider.Get() : gameObject.GetComponent<engine::Collider>();
    return collider && collider->IsEnabled();
}

OnceOnlyObject* PlayerGradeUpArea::OnceOnly() const {
    return gameObject.GetComponent<OnceOnlyObject>();
}

}  // namespace game
