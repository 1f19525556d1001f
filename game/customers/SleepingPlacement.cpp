#include "game/customers/SleepingPlacement.h"

#include "engine/core/Math.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"
#include "game/player/HumanAnimation.h"

namespace game {

void SleepingPlacement::LateUpdate() {
    engine::Transform* m = model.Get();
    if (!m) return;
    const engine::Animator* a = animator.Get();
    const Customer* c = customer.Get();
    const Bed* bed = c ? c->TargetBed() : nullptr;
    if (a && bed && a->GetBool(HumanAnimation::IsSleepingHash)) {
        // The lying pose tips the body backwards, so the head ends up behind the model: turn the model's
        // back toward the bed's head end.
        engine::Vector3 along = bed->transform.Forward();
        along.y = 0.0f;
        if (glm::dot(along, along) > 1e-6f) m->SetRotation(engine::math::LookRotation(-along));
        m->SetLocalPosition({0.0f, mattressHeight, 0.0f});
    } else {
        m->SetLocalRotation(engine::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        m->SetLocalPosition(engine::Vector3{0.0f});
    }
}

}  // namespace game
