// Pose data of a primitive humanoid: per-limb offsets and rotations relative to the rig's rest pose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// The body is the hip pivot that carries the others, so tilting it lays the whole figure down.
enum class HumanoidLimb { Body, Head, LeftArm, RightArm, LeftLeg, RightLeg, Count };

inline constexpr std::size_t HumanoidLimbCount = static_cast<std::size_t>(HumanoidLimb::Count);

struct LimbPose {
    Vector3 offset{0.0f};  // metres, in the parent's space, added to the rest position
    Vector3 euler{0.0f};   // degrees, applied after the rest rotation (math::Euler order)

    static LimbPose Lerp(const LimbPose& a, const LimbPose& b, float t) {
        return {a.offset + (b.offset - a.offset) * t, a.euler + (b.euler - a.euler) * t};
    }
};

struct HumanoidPose {
    std::array<LimbPose, HumanoidLimbCount> limbs{};

    LimbPose& operator[](HumanoidLimb limb) { return limbs[static_cast<std::size_t>(limb)]; }
    const LimbPose& operator[](HumanoidLimb limb) const { return limbs[static_cast<std::size_t>(limb)]; }

    static HumanoidPose Lerp(const HumanoidPose& a, const HumanoidPose& b, float t) {
        HumanoidPose out;
        for (std::size_t i = 0; i < HumanoidLimbCount; ++i) out.limbs[i] = LimbPose::Lerp(a.limbs[i], b.limbs[i], t);
        return out;
    }
};

// What the procedural animation reacts to; the game fills it from its animator parameters.
struct HumanoidPoseInput {
    float speed = 0.0f;                   // metres per second of the model
    float walkingSpeedMultiplier = 1.0f;  // scales the stride frequency
    bool carrying = false;
    bool sleeping = false;
    int sleepingVariant = 0;
    bool stumbling = false;
    int stumbleVariant = 0;
    bool climbing = false;
    float climbSpeed = 0.0f;  // +1 up, -1 down
    bool jumping = false;
    bool mowing = false;
    bool sowing = false;
    bool shakingTree = false;
    bool angry = false;
    bool vip = false;
    bool vipIdle = false;
    bool vipAngry = false;
    bool tip = false;
};

// Animator ids for each input; 0 leaves the input at its default.
struct HumanoidParameterIds {
    std::int32_t speed = 0;
    std::int32_t walkingSpeedMultiplier = 0;
    std::int32_t carrying = 0;
    std::int32_t sleeping = 0;
    std::int32_t sleepingVariant = 0;
    std::int32_t stumbling = 0;
    std::int32_t stumbleVariant = 0;
    std::int32_t climbing = 0;
    std::int32_t climbSpeed = 0;
    std::int32_t jumping = 0;
    std::int32_t mowing = 0;
    std::int32_t sowing = 0;
    std::int32_t shakingTree = 0;
    std::int32_t angry = 0;
    std::int32_t vip = 0;
    std::int32_t vipIdle = 0;
    std::int32_t vipAngry = 0;
    std::int32_t tip = 0;
    bool operator==(const HumanoidParameterIds&) const = default;
};

class Animator;

// Reads the bound parameters that the animator has with the right kind; others keep their defaults, silently,
// because a model's controller may well lack the parameters of poses it never shows.
HumanoidPoseInput ReadPoseInput(const Animator& animator, const HumanoidParameterIds& ids);

// Where each bound parameter is among one animator controller's (-1: unbound, missing or of another kind), so
// a reader that keeps them reads the values without looking up an id. Valid while the animator keeps its
// controller and the ids stay the same.
struct HumanoidParameterSlots {
    std::array<int, 18> slots{};
};
HumanoidParameterSlots ResolvePoseSlots(const Animator& animator, const HumanoidParameterIds& ids);
HumanoidPoseInput ReadPoseInput(const Animator& animator, const HumanoidParameterSlots& slots);

}  // namespace engine
