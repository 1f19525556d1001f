// A physics body on the floor plane: dynamic (moved by its velocity) or kinematic (follows its transform).
#pragma once

#include <limits>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) != 0;
}

struct RigidbodyDef {
    bool isKinematic = false;
    float mass = 1.0f;           // kg
    float linearDamping = 0.0f;  // 1/s, on the floor plane
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

// The floor plane x–z is simulated by the physics world; the height (y) and the vertical velocity are
// kept here: the body falls at its vertical velocity and lands on the ground under it.
class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody, Component)
public:
    Rigidbody() = default;
    explicit Rigidbody(const RigidbodyDef& def);
    ~Rigidbody() override;

    // Units per second. Dynamic bodies: written by game code each fixed step and integrated by the world.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);

    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float linearDamping = 0.0f;

    // True while the world simulates it (enabled and active, and a world exists).
    bool IsSimulated() const { return _body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    b2Body* _body = nullptr;
    bool _isKinematic = false;
    float _mass = 1.0f;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    Vector3 _velocity{0.0f};
    // Where the world last put the transform, to tell our writes from teleports by game code and tweens.
    Vector3 _writtenPosition{0.0f};
    float _writtenYaw = 0.0f;
    // The heading of the rotation it was last worked out for, bit for bit: most bodies do not turn in a step.
    Quaternion _headingFor{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
    float _heading = 0.0f;
};

}  // namespace engine
