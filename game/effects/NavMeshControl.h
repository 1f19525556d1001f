// Keeps its object's navigation agent heading for a target object, wherever the target goes.
#pragma once

#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class NavMeshControl : public engine::Component {
    ENGINE_COMPONENT(NavMeshControl, engine::Component)
public:
    engine::Ref<engine::GameObject> target;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::NavMeshAgent> myAgent;
};

}  // namespace game
