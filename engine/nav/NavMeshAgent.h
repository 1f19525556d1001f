// A character that walks on the scene's navigation mesh toward a destination, kept apart from the others.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshSurface;

// The surface moves the agent: it writes the transform's position (and turns it to face its motion) each
// frame, so a kinematic Rigidbody on the same object follows and its triggers fire.
class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent, Component)
public:
    float radius = 0.3f;            // m: kept from other agents
    float height = 1.8f;            // m
    float acceleration = 8.0f;      // m/s²
    float stoppingDistance = 0.1f;  // m: arrival is within this of the destination
    bool updateRotation = true;

    float Speed() const { return _speed; }  // m/s
    void SetSpeed(float speed);
    bool IsStopped() const { return _isStopped; }
    // A stopped agent keeps its destination and stands where it is until it is let go again.
    void SetStopped(bool stopped);
    void SetDestination(const Vector3& destination);
    const Vector3& Destination() const { return _destination; }
    bool HasDestination() const { return _hasDestination; }
    // Within stoppingDistance of the reachable point nearest the destination.
    bool HasArrived() const;
    Vector3 Velocity() const { return _velocity; }  // m/s, as the crowd moved it last
    // On the mesh and moved by the crowd.
    bool IsOnNavMesh() const { return _crowdIndex >= 0; }
    // Puts the agent at `position` (the nearest point of the mesh) at once, without walking.
    void Warp(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSurface;
    NavMeshSurface* _surface = nullptr;
    int _crowdIndex = -1;
    float _speed = 3.5f;
    bool _isStopped = false;
    bool _hasDestination = false;
    bool _targetChanged = false;
    bool _paramsChanged = false;
    Vector3 _destination{0.0f};
    Vector3 _target{0.0f};  // the destination's nearest point on the mesh
    bool _targetOnMesh = false;
    Vector3 _velocity{0.0f};
    Vector3 _written{0.0f};  // where the crowd last put the transform, to tell teleports by game code
    float _heldFor = 0.0f;   // s walking slower than it should, short of its target
    float _yieldFor = 0.0f;  // s left of not keeping its distance from the others
};

}  // namespace engine
