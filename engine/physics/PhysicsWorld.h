// The physics of one scene on Box2D: solid bodies on the floor plane, layers, and trigger dispatch.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// The floor plane x–z maps to Box2D's x–y. Every fixed step:
//   1. bodies and static colliders moved by game code since the last step are carried into the world,
//      kinematic bodies are driven toward their transforms, layers changed by game code are re-filtered;
//   2. the world steps; dynamic bodies write their position back and fall onto the ground under them;
//   3. trigger events are delivered: exits, then enters, then stays, each pair in the order its
//      colliders were created; to the active components of both objects (and of the rigidbody's object).
// OnTriggerEnter comes once when an overlap begins, OnTriggerStay on every later step while it lasts,
// OnTriggerExit when it ends, also when a collider is disabled, its object deactivated or destroyed.
// A trigger reacts to another collider only when at least one of the two moves with a Rigidbody.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr int LayerCount = 32;

    // The engine context owns the world new colliders go into (PhysicsWorld::Current()) and steps it.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine context's world, or nullptr without a context.
    static PhysicsWorld* Current();

    // --- Layers: which object layers collide (solids) and see each other (triggers); all do by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        SetLayerCollision(layerA, layerB, !ignore);
    }

    // --- Ground: the floor's height and the walkable tops above it
    float floorHeight = 0.0f;
    // A body standing this far below a ground top steps up onto it (units).
    float stepHeight = 0.3f;
    // Height of the ground under a point: the highest top at most stepHeight above it, else the floor.
    float GroundHeightAt(const Vector3& point) const;

    // --- Queries
    bool AreTouching(const Collider& a, const Collider& b) const;  // a live trigger overlap
    std::size_t LiveTriggerPairCount() const;
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;
    // Bodies Box2D holds: one per rigidbody and one per static collider it has been given.
    std::size_t WorldBodyCount() const;

    // One step of `dt` seconds (the engine calls it in its fixed step).
    void FixedStep(float dt) override;
    void OnSceneUnload() override;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderDestroyed(Collider& c);
    // The collider's memory is going: no event may refer to it any more.
    void ForgetCollider(Collider& c);
    void RebuildCollider(Collider& c);
    // Gives Box2D the colliders enabled since the last step.
    void BuildPending();
    void DropShapes(Collider& c);
    void AddRigidbody(Rigidbody& rb);
    void RemoveRigidbody(Rigidbody& rb);
    void RefreshRigidbody(Rigidbody& rb);

    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
