/*
 * Passes a body's settings and enabled state to the physics world and reads its floor-plane
 * velocity back from Box2D. Each setter stores the value in the component first, then asks the
 * world to refresh if the body is in one. That way a setting can also change while no world holds
 * the body.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

Rigidbody::Rigidbody(const RigidbodyDef& def)
    : linearDamping(def.linearDamping), _isKinematic(def.isKinematic), _mass(def.mass), _constraints(def.constraints) {}

Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveRigidbody(*this);
}

// Box2D's y is the scene's z: a body velocity of (3, 4) with a stored vertical -2 gives {3, -2,
// 4}.
Vector3 Rigidbody::Velocity() const {
    if (!_body) return _velocity;
    const b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, _velocity.y, v.y};
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    _velocity = velocity;
    if (_body && !_isKinematic) _body->SetLinearVelocity(b2Vec2(velocity.x, velocity.z));
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints == _constraints) return;  // callers set them every frame
    _constraints = constraints;
    if (_world) _world->RefreshRigidbody(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    _isKinematic = kinematic;
    if (_world) _world->RefreshRigidbody(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negation so that NaN is refused too; `mass <= 0` would let it through.
    if (!(mass > 0.0f)) {
        Log::Warning("{}: mass {} refused: it must be more than 0", gameObject.Name(), mass);
        return;
    }
    _mass = mass;
    if (_world) _world->RefreshRigidbody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        Log::Warning("{}: a rigidbody was enabled with no physics world; it is not simulated", gameObject.Name());
        return;
    }
    world->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveRigidbody(*this);
}

}  // namespace engine
