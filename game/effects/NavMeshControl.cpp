#include "game/effects/NavMeshControl.h"

#include "engine/scene/Transform.h"

namespace game {

void NavMeshControl::Start() {
    myAgent = gameObject.GetComponent<engine::NavMeshAgent>();
}

void NavMeshControl::Update() {
    engine::NavMeshAgent* agent = myAgent.Get();
    const engine::GameObject* to = target.Get();
    // A follower without an agent or a target has nothing to do; it is scene configuration, not an error.
    if (agent && to) agent->SetDestination(to->transform.Position());
}

}  // namespace game
