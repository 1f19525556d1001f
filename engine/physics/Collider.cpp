/*
 * Ties a collider's life to the physics world: enabling registers it, disabling takes it out and
 * queues exits for its entered overlaps, and destruction delivers those exits while both sides
 * still exist.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::uint64_t g_nextOrder = 0;
}

Collider::Collider() : Collider(ColliderDef{}) {}

Collider::Collider(const ColliderDef& def)
    : shape(def.shape),
      center(def.center),
      size(def.size),
      radius(def.radius),
      height(def.height),
      direction(def.direction),
      isTrigger(def.isTrigger),
      isGround(def.isGround),
      friction(def.friction),
      outline(def.outline),
      _order(++g_nextOrder) {}

Collider::~Collider() {
    if (_world) {
        _world->ForgetCollider(*this);
    } else if (PhysicsWorld* world = PhysicsWorld::Current()) {
        // Already taken out, but a queued exit may still point here, and the world must drop it.
        world->ForgetCollider(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    return _rigidbody;
}

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        Log::Warning("{}: a collider was enabled with no physics world; it takes no part in physics",
                     gameObject.Name());
        return;
    }
    world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // Disabling clears _world, so the current world is asked instead.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->ColliderDestroyed(*this);
}

void Collider::Refresh() {
    if (!_world) return;
    // Kept in a local because RemoveCollider sets _world to null.
    PhysicsWorld* world = _world;
    // Ground and solid shapes live in different lists, so a change of kind re-registers.
    world->RemoveCollider(*this);
    // Removal ended its live pairs, so a trigger overlap that persists is heard as an exit, then a
    // fresh enter, at the next step.
    world->AddCollider(*this);
}

}  // namespace engine
