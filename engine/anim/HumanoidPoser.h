// Procedural animation of a primitive humanoid: walk cycle, carrying, lying, stumbling, climbing and gestures.
#pragma once

#include <array>
#include <limits>

#include "engine/anim/HumanoidPose.h"

namespace engine {

// Every pose that can blend in on top of standing and walking.
enum class HumanoidLayer {
    Walk,
    Vip,
    Carry,
    Mow,
    Sow,
    ShakeTree,
    Angry,
    VipIdle,
    VipAngry,
    Tip,
    Climb,
    Jump,
    Sleep,
    Stumble,
    Count
};

struct HumanoidPoseSettings {
    float strideFrequency = 1.5f;     // walk cycles per second at speed 1 (multiplier 1)
    float maxStrideFrequency = 4.0f;  // cycles per second; beyond this legs would only blur
    float fullStrideSpeed = 1.0f;     // metres per second at which the swing reaches its full angle
    float legSwing = 32.0f;           // degrees at full stride
    float armSwing = 28.0f;           // degrees at full stride
    float bobHeight = 0.035f;         // metres
    float climbFrequency = 1.2f;      // climb cycles per second at climb speed 1
    float stumbleFallTime = 0.35f;    // seconds from upright to the ground
    float blendTime = 0.15f;          // seconds to fade a pose fully in or out
};

class HumanoidPoser {
public:
    explicit HumanoidPoser(HumanoidPoseSettings settings = {});

    // Advances by `dt` seconds and recomputes the pose; negative or non-finite inputs are treated as rest.
    void Advance(const HumanoidPoseInput& input, float dt);
    const HumanoidPose& Pose() const { return _pose; }
    void Reset();

    // Walk cycles run so far (unwrapped), for tests and footstep timing.
    double WalkCycles() const { return _walkCycles; }
    float Weight(HumanoidLayer layer) const { return _weights[static_cast<std::size_t>(layer)]; }
    const HumanoidPoseSettings& Settings() const { return _settings; }

private:
    HumanoidPose Evaluate() const;

    HumanoidPoseSettings _settings;
    HumanoidPose _pose;
    std::array<float, static_cast<std::size_t>(HumanoidLayer::Count)> _weights{};
    double _time = 0.0;        // seconds, drives idle breathing and gestures
    double _walkCycles = 0.0;  // cycles
    double _climbCycles = 0.0;
    double _walkWaveAt = std::numeric_limits<double>::quiet_NaN();  // the cycles `_walkWave` is the swing of
    float _walkWave = 0.0f;
    float _stumbleTime = 0.0f;
    int _sleepingVariant = 0;
    int _stumbleVariant = 0;
};

}  // namespace engine
