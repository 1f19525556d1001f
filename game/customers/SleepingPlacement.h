// Lays a customer's model along its bed, on the mattress, while the customer sleeps: the customer itself
// faces where its walk goes, which for the last step onto the bed is across it.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

class Customer;

class SleepingPlacement : public engine::Component {
    ENGINE_COMPONENT(SleepingPlacement, engine::Component)
public:
    engine::Ref<engine::Transform> model;  // the rig's root, a child of the customer
    engine::Ref<engine::Animator> animator;
    engine::Ref<Customer> customer;
    float mattressHeight = 0.3f;  // m the model is raised while lying

    void LateUpdate() override;
};

}  // namespace game
