/*
 * Records what game code asks of an agent and raises flags for the changes; the surface, a friend
 * class, does the moving, and enabling or disabling the component joins or leaves it.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Transform.h"

namespace engine {

void NavMeshAgent::SetSpeed(float speed) {
    if (speed == _speed) return;
    _speed = speed;
    _paramsChanged = true;
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == _isStopped) return;
    _isStopped = stopped;
    _paramsChanged = true;
}

void NavMeshAgent::SetDestination(const Vector3& destination) {
    _destination = destination;
    _hasDestination = true;
    _targetChanged = true;
    _targetOnMesh = false;
}

bool NavMeshAgent::HasArrived() const {
    // Until the new destination has been taken up, _target may still be the previous one's point,
    // so the distance below would mean nothing.
    if (!_hasDestination || !_targetOnMesh || _targetChanged) return false;
    const Vector3 here = transform.Position();
    // Height is left out: only the distance on the ground plane counts.
    const Vector2 d{here.x - _target.x, here.z - _target.z};
    return glm::length(d) <= stoppingDistance;
}

void NavMeshAgent::Warp(const Vector3& position) {
    transform.SetPosition(position);
    if (_surface) {
        _surface->RemoveFromCrowd(*this);
        _surface->AddToCrowd(*this);
    }
}

void NavMeshAgent::OnEnable() {
    if (NavMeshSurface* surface = NavMeshSurface::Find()) surface->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (_surface) _surface->Unregister(*this);
}

}  // namespace engine
