// A collision shape on the floor plane: box, circle, capsule or outline; solid, trigger or walkable ground.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Circle, Capsule, Outline };

// Closed loops of local x–z points. Each edge blocks from one side only: walking the loop, the solid side
// is on the left (seen from above, +y towards the viewer), so a loop that runs counter-clockwise seen from
// above holds bodies inside it and one that runs clockwise keeps them out.
using ColliderOutline = std::vector<std::vector<Vector2>>;

struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    Vector3 center{0.0f};     // local offset from the transform
    Vector3 size{1.0f};       // box: full extents; y is its height (for ground: its top)
    float radius = 0.5f;      // circle and capsule
    float height = 2.0f;      // capsule: full length along its direction
    int direction = 1;        // capsule axis: 0 x, 1 y (upright: a circle on the floor), 2 z
    bool isTrigger = false;   // reports overlaps, never blocks
    bool isGround = false;    // a walkable top (platforms, bridges): holds bodies up, never blocks
    float friction = 0.0f;    // bodies slide along walls rather than stick to them
    ColliderOutline outline;  // outline: its loops; size.y is its height. Never a trigger
};

// Shapes meet only where their heights meet too (a box's size.y, a circle's diameter, an upright capsule's
// length, all about the transform's y plus center.y), so a counter under a bridge does not stop a walker
// on it and a ladder's foot does not trigger under the platform it leads to. Shapes follow the object's
// transform: a collider on (or under) an object with a Rigidbody moves with
// that body; any other collider is static and is moved when its transform moves. Fields changed after
// the collider is enabled take effect on Refresh().
class Collider : public Component {
    ENGINE_COMPONENT(Collider, Component)
public:
    Collider();
    explicit Collider(const ColliderDef& def);
    ~Collider() override;

    ColliderShape shape;
    Vector3 center;
    Vector3 size;
    float radius;
    float height;
    int direction;
    bool isTrigger;
    bool isGround;
    float friction;
    ColliderOutline outline;

    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // Rebuilds the shape from the fields and the transform's scale.
    void Refresh();
    bool IsSimulated() const { return _world != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    Rigidbody* _rigidbody = nullptr;
    b2Body* _body = nullptr;  // the rigidbody's body, or a static body of our own
    std::vector<b2Fixture*> _fixtures;
    std::uint64_t _order;  // creation order: trigger events are delivered in this order
    int _layer = 0;
    Vector3 _staticPosition{0.0f};
    float _staticYaw = 0.0f;
    Quaternion _staticRotation{0.0f, 0.0f, 0.0f, 0.0f};  // as last seen; never a valid rotation at first
    std::uint64_t _seenPose = 0;                         // the transform's pose number when the step last looked at it
};

}  // namespace engine
