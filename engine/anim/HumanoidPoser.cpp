// The procedural humanoid animation: each pose is a small function of time, blended by its layer weight.
#include "engine/anim/HumanoidPoser.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/anim/Animator.h"

namespace engine {

namespace {

// Turns a set of inputs and a time step into a pose for each limb. Advance moves the clocks, sets
// a target weight for each layer and eases the weights towards those targets; Evaluate then starts
// from standing and walking and blends the other layers on top in a fixed order, so a later one
// covers an earlier one. Clocks and weights persist, so each call continues from the last. The
// functions at the end fill the inputs from an animator: ids become slots, then slots become
// values, both through one shared field list.
constexpr float TwoPi = 6.283185307179586f;

using L = HumanoidLimb;

// NaN or infinity added to a running clock would stay there for good, so either is swapped for the
// fallback before use.
float Finite(float v, float fallback = 0.0f) {
    return std::isfinite(v) ? v : fallback;
}

// One cycle per unit: 0.25 gives 1 and 1.75 gives -1. Whole cycles are dropped in double before
// narrowing, so motion stays smooth after a long run. Floor also makes -0.25 count as 0.75, which
// lets a cycle run backwards.
float Wave(double cycles) {
    return std::sin(TwoPi * static_cast<float>(cycles - std::floor(cycles)));
}

// Variants are animation data; numbers beyond the ones we draw wrap around instead of showing nothing.
int Variant(int value, int count) {
    // The remainder takes the sign of value, hence the second pass: with count 3, -1 gives -1 and
    // then 2, while 4 gives 1.
    return ((value % count) + count) % count;
}

float SmoothStep(float t) {
    t = math::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

HumanoidPoser::HumanoidPoser(HumanoidPoseSettings settings) : _settings(settings) {}

void HumanoidPoser::Reset() {
    _pose = {};
    _weights.fill(0.0f);
    _time = _walkCycles = _climbCycles = 0.0;
    _stumbleTime = 0.0f;
    _sleepingVariant = _stumbleVariant = 0;
    // NaN equals nothing, so the next Advance has to work out the walk wave afresh.
    _walkWaveAt = std::numeric_limits<double>::quiet_NaN();
}

void HumanoidPoser::Advance(const HumanoidPoseInput& input, float dt) {
    dt = std::max(0.0f, Finite(dt));
    _time += dt;

    const float speed = std::max(0.0f, Finite(input.speed));
    const float multiplier = std::max(0.0f, Finite(input.walkingSpeedMultiplier, 1.0f));
    const float frequency = std::min(speed * multiplier * _settings.strideFrequency, _settings.maxStrideFrequency);
    // The phase is summed step by step instead of taken as time times frequency, so a change of
    // speed alters the pace of the legs without making them jump.
    _walkCycles += static_cast<double>(frequency * dt);

    const float climbSpeed = Finite(input.climbSpeed);
    if (input.climbing) _climbCycles += static_cast<double>(climbSpeed * _settings.climbFrequency * dt);

    // The variant is kept when sleeping ends, so the pose that fades out is the one that was
    // shown.
    if (input.sleeping) _sleepingVariant = input.sleepingVariant;
    if (input.stumbling) {
        // A new variant starts its fall from the top.
        if (input.stumbleVariant != _stumbleVariant) _stumbleTime = 0.0f;
        _stumbleVariant = input.stumbleVariant;
        _stumbleTime += dt;
    }

    std::array<float, static_cast<std::size_t>(HumanoidLayer::Count)> targets{};
    auto target = [&](HumanoidLayer layer) -> float& { return targets[static_cast<std::size_t>(layer)]; };
    // The walk weight follows speed: at half of fullStrideSpeed it heads for 0.5. With that
    // setting at 0 or below, any forward speed counts as a full stride.
    target(HumanoidLayer::Walk) = _settings.fullStrideSpeed > 0.0f ? math::Clamp01(speed / _settings.fullStrideSpeed)
                                                                   : (speed > 0.0f ? 1.0f : 0.0f);
    target(HumanoidLayer::Carry) = input.carrying ? 1.0f : 0.0f;
    target(HumanoidLayer::Mow) = input.mowing ? 1.0f : 0.0f;
    target(HumanoidLayer::Sow) = input.sowing ? 1.0f : 0.0f;
    target(HumanoidLayer::ShakeTree) = input.shakingTree ? 1.0f : 0.0f;
    target(HumanoidLayer::Angry) = input.angry ? 1.0f : 0.0f;
    target(HumanoidLayer::Vip) = input.vip ? 1.0f : 0.0f;
    target(HumanoidLayer::VipIdle) = input.vipIdle ? 1.0f : 0.0f;
    target(HumanoidLayer::VipAngry) = input.vipAngry ? 1.0f : 0.0f;
    target(HumanoidLayer::Tip) = input.tip ? 1.0f : 0.0f;
    target(HumanoidLayer::Climb) = input.climbing ? 1.0f : 0.0f;
    target(HumanoidLayer::Jump) = input.jumping ? 1.0f : 0.0f;
    target(HumanoidLayer::Sleep) = input.sleeping ? 1.0f : 0.0f;
    target(HumanoidLayer::Stumble) = input.stumbling ? 1.0f : 0.0f;

    // Most frames every layer already sits at its target, and moving towards it would give the same bits.
    if (std::memcmp(_weights.data(), targets.data(), sizeof targets) != 0) {
        // The step is a share of the full range, so going from 0 to 1 takes blendTime seconds: 0.2
        // with dt 0.05 gives 0.25, or four calls. Without a blend time the weight arrives at once.
        const float step = _settings.blendTime > 0.0f ? dt / _settings.blendTime : 1.0f;
        for (std::size_t i = 0; i < _weights.size(); ++i)
            _weights[i] = math::MoveTowards(_weights[i], targets[i], step);
    }
    // The fall time outlives the input until the layer has faded out; cleared sooner, the fading
    // figure would snap back to the start of its fall. A stumble of the same variant that begins
    // during the fade carries on from the time reached.
    if (!input.stumbling && Weight(HumanoidLayer::Stumble) == 0.0f) _stumbleTime = 0.0f;
    // A rig standing still keeps its place in the walk cycle, and so the same swing.
    if (!(_walkCycles == _walkWaveAt)) {
        _walkWaveAt = _walkCycles;
        _walkWave = Wave(_walkCycles);
    }

    _pose = Evaluate();
}

HumanoidPose HumanoidPoser::Evaluate() const {
    // Counted in seconds, so a factor on t is a frequency: t * 0.4 makes one breath last 2.5
    // seconds.
    const double t = _time;
    HumanoidPose pose;

    // --- Standing: a slow breath and arms resting a little away from the body
    pose[L::Body].offset.y = 0.008f * Wave(t * 0.4);
    pose[L::LeftArm].euler.z = 4.0f;
    pose[L::RightArm].euler.z = -4.0f;

    // --- Walking: legs and arms swing in opposition, the body bobs twice per cycle
    {
        const float w = Weight(HumanoidLayer::Walk);
        const float s = _walkWave;
        // With w 0.5, s 1 and a legSwing of 30, the left leg goes to -15 and the right to 15,
        // while each arm moves with the opposite leg.
        pose[L::LeftLeg].euler.x = -s * _settings.legSwing * w;
        pose[L::RightLeg].euler.x = s * _settings.legSwing * w;
        pose[L::LeftArm].euler.x = s * _settings.armSwing * w;
        pose[L::RightArm].euler.x = -s * _settings.armSwing * w;
        pose[L::Body].offset.y += _settings.bobHeight * w * std::fabs(s);
        pose[L::Body].euler.x = 4.0f * w;
    }

    // The shape edits a copy of the pose so far, so limbs and axes it leaves alone do not change
    // in the lerp. An arm swinging at 20 under a half-weighted carry of -80 ends at -30.
    auto blend = [&pose](float weight, auto&& shape) {
        if (weight <= 0.0f) return;
        HumanoidPose target = pose;
        shape(target);
        pose = HumanoidPose::Lerp(pose, target, weight);
    };

    // --- A VIP carries itself chin up and chest out
    blend(Weight(HumanoidLayer::Vip), [](HumanoidPose& p) {
        p[L::Head].euler.x -= 8.0f;
        p[L::Body].euler.x -= 3.0f;
    });

    // --- Carrying: both arms held forward around the load, no swing
    blend(Weight(HumanoidLayer::Carry), [](HumanoidPose& p) {
        p[L::LeftArm].euler = {-80.0f, 0.0f, -8.0f};
        p[L::RightArm].euler = {-80.0f, 0.0f, 8.0f};
    });

    blend(Weight(HumanoidLayer::Mow), [t](HumanoidPose& p) {
        const float sweep = 20.0f * Wave(t * 1.2);
        p[L::Body].euler.x = 12.0f;
        p[L::Body].euler.y = sweep;
        p[L::LeftArm].euler = {-45.0f, 0.0f, -12.0f};
        p[L::RightArm].euler = {-45.0f, 0.0f, 12.0f};
    });

    blend(Weight(HumanoidLayer::Sow), [t](HumanoidPose& p) {
        p[L::RightArm].euler = {-90.0f + 50.0f * Wave(t * 1.5), 0.0f, -10.0f};
        p[L::Body].euler.y = 8.0f * Wave(t * 1.5);
    });

    blend(Weight(HumanoidLayer::ShakeTree), [t](HumanoidPose& p) {
        const float shake = Wave(t * 6.0);
        p[L::LeftArm].euler = {-100.0f, 0.0f, -10.0f};
        p[L::RightArm].euler = {-100.0f, 0.0f, 10.0f};
        p[L::Body].offset.x = 0.03f * shake;
        p[L::Body].euler.z = 4.0f * shake;
    });

    // --- Customer moods: fists on hips and a shaking head; VIPs fold their arms
    blend(Weight(HumanoidLayer::Angry), [t](HumanoidPose& p) {
        p[L::LeftArm].euler = {10.0f, 0.0f, 35.0f};
        p[L::RightArm].euler = {10.0f, 0.0f, -35.0f};
        p[L::Head].euler.y = 12.0f * Wave(t * 2.5);
    });

    blend(Weight(HumanoidLayer::VipIdle), [t](HumanoidPose& p) {
        p[L::LeftArm].euler = {-70.0f, 0.0f, -35.0f};
        p[L::RightArm].euler = {-65.0f, 0.0f, 35.0f};
        p[L::Head].euler = {-8.0f, 25.0f * Wave(t * 0.25), 0.0f};
    });

    blend(Weight(HumanoidLayer::VipAngry), [t](HumanoidPose& p) {
        p[L::LeftArm].euler = {-70.0f, 0.0f, -35.0f};
        p[L::RightArm].euler = {-65.0f, 0.0f, 35.0f};
        p[L::RightLeg].euler.x = -20.0f * std::fabs(Wave(t * 2.0));
        p[L::Head].euler.y = 15.0f * Wave(t * 3.0);
    });

    // --- A tip handed over with a raised, waving right arm
    blend(Weight(HumanoidLayer::Tip), [t](HumanoidPose& p) {
        p[L::RightArm].euler = {-120.0f, 0.0f, -20.0f + 15.0f * Wave(t * 2.0)};
    });

    // --- Climbing a ladder: hands reach up in turn, knees rise in turn; climbing down runs the cycle backwards
    blend(Weight(HumanoidLayer::Climb), [this](HumanoidPose& p) {
        const float s = Wave(_climbCycles);
        // Clears the bob, breath and lean of the earlier layers, so the climbing body stays
        // upright.
        p[L::Body].euler = {};
        p[L::Body].offset = {};
        // At s 1 the arms are at -140 and -180 and the legs at -55 and -5, so the right arm and
        // the left leg reach their far ends together.
        p[L::LeftArm].euler = {-160.0f + 20.0f * s, 0.0f, 0.0f};
        p[L::RightArm].euler = {-160.0f - 20.0f * s, 0.0f, 0.0f};
        p[L::LeftLeg].euler = {-30.0f - 25.0f * s, 0.0f, 0.0f};
        p[L::RightLeg].euler = {-30.0f + 25.0f * s, 0.0f, 0.0f};
    });

    blend(Weight(HumanoidLayer::Jump), [](HumanoidPose& p) {
        p[L::Body].offset.y = 0.1f;
        p[L::LeftArm].euler = {-30.0f, 0.0f, 60.0f};
        p[L::RightArm].euler = {-30.0f, 0.0f, -60.0f};
        p[L::LeftLeg].euler = {-50.0f, 0.0f, 0.0f};
        p[L::RightLeg].euler = {-20.0f, 0.0f, 0.0f};
    });

    // --- Lying on a bed: 0 on the back, 1 on the back with hands behind the head, 2 curled on the side
    blend(Weight(HumanoidLayer::Sleep), [this](HumanoidPose& p) {
        // Wipes everything blended so far, so at full weight no breath or swing shows through.
        p = {};
        p[L::Body].euler = {-90.0f, 0.0f, 0.0f};
        switch (Variant(_sleepingVariant, 3)) {
            case 0:
                p[L::LeftArm].euler = {0.0f, 0.0f, 6.0f};
                p[L::RightArm].euler = {0.0f, 0.0f, -6.0f};
                break;
            case 1:
                p[L::LeftArm].euler = {-170.0f, 0.0f, 25.0f};
                p[L::RightArm].euler = {-170.0f, 0.0f, -25.0f};
                break;
            default:
                p[L::Body].euler.z = 75.0f;
                p[L::LeftArm].euler = {-60.0f, 0.0f, 0.0f};
                p[L::RightArm].euler = {-60.0f, 0.0f, 0.0f};
                p[L::LeftLeg].euler = {-45.0f, 0.0f, 0.0f};
                p[L::RightLeg].euler = {-35.0f, 0.0f, 0.0f};
                break;
        }
    });

    // --- Stumbling: 0 falls forward, 1 falls backward, 2 spins round and drops sideways
    blend(Weight(HumanoidLayer::Stumble), [this](HumanoidPose& p) {
        // Runs from 0 to 1 over stumbleFallTime and then holds, so the figure stays down while the
        // input lasts; halfway through the time it is 0.5.
        const float fall =
            SmoothStep(_settings.stumbleFallTime > 0.0f ? _stumbleTime / _settings.stumbleFallTime : 1.0f);
        p = {};
        switch (Variant(_stumbleVariant, 3)) {
            case 0:
                p[L::Body].euler.x = 85.0f * fall;
                p[L::LeftArm].euler = {-150.0f * fall, 0.0f, 10.0f};
                p[L::RightArm].euler = {-150.0f * fall, 0.0f, -10.0f};
                break;
            case 1:
                p[L::Body].euler.x = -80.0f * fall;
                p[L::LeftArm].euler = {0.0f, 0.0f, 70.0f * fall};
                p[L::RightArm].euler = {0.0f, 0.0f, -70.0f * fall};
                p[L::LeftLeg].euler.x = -30.0f * fall;
                break;
            default:
                // The turn spans the whole fall, while the roll waits for its second half because
                // a negative argument clamps to 0. At fall 0.75 the yaw is 270 and the roll 40.
                p[L::Body].euler = {0.0f, 360.0f * fall, 80.0f * SmoothStep(fall * 2.0f - 1.0f)};
                p[L::LeftArm].euler = {0.0f, 0.0f, 60.0f * fall};
                p[L::RightArm].euler = {0.0f, 0.0f, -60.0f * fall};
                break;
        }
    });

    return pose;
}

namespace {
// The type of the field picks the overload; its value is not used.
AnimatorParameterType KindOf(float) {
    return AnimatorParameterType::Float;
}
AnimatorParameterType KindOf(int) {
    return AnimatorParameterType::Int;
}
AnimatorParameterType KindOf(bool) {
    return AnimatorParameterType::Bool;
}

// Every input with its id, in one place for resolving and reading: f(index, id, field).
template <class F>
void ForEachPoseInput(const HumanoidParameterIds& ids, HumanoidPoseInput& in, F&& f) {
    // The running index is the slot number, so a new input needs a longer slots array too, or the
    // index runs past its end.
    int i = 0;
    f(i++, ids.speed, in.speed);
    f(i++, ids.walkingSpeedMultiplier, in.walkingSpeedMultiplier);
    f(i++, ids.carrying, in.carrying);
    f(i++, ids.sleeping, in.sleeping);
    f(i++, ids.sleepingVariant, in.sleepingVariant);
    f(i++, ids.stumbling, in.stumbling);
    f(i++, ids.stumbleVariant, in.stumbleVariant);
    f(i++, ids.climbing, in.climbing);
    f(i++, ids.climbSpeed, in.climbSpeed);
    f(i++, ids.jumping, in.jumping);
    f(i++, ids.mowing, in.mowing);
    f(i++, ids.sowing, in.sowing);
    f(i++, ids.shakingTree, in.shakingTree);
    f(i++, ids.angry, in.angry);
    f(i++, ids.vip, in.vip);
    f(i++, ids.vipIdle, in.vipIdle);
    f(i++, ids.vipAngry, in.vipAngry);
    f(i++, ids.tip, in.tip);
}
}  // namespace

HumanoidParameterSlots ResolvePoseSlots(const Animator& animator, const HumanoidParameterIds& ids) {
    HumanoidParameterSlots out;
    HumanoidPoseInput unused;
    ForEachPoseInput(ids, unused, [&](int i, std::int32_t id, auto& field) {
        out.slots[static_cast<std::size_t>(i)] = id != 0 ? animator.SlotOf(id, KindOf(field)) : -1;
    });
    return out;
}

HumanoidPoseInput ReadPoseInput(const Animator& animator, const HumanoidParameterSlots& slots) {
    HumanoidPoseInput in;
    ForEachPoseInput(HumanoidParameterIds{}, in, [&](int i, std::int32_t, auto& field) {
        const int slot = slots.slots[static_cast<std::size_t>(i)];
        // Skips this field only, which keeps its default: an unbound walkingSpeedMultiplier stays
        // 1.
        if (slot < 0) return;
        using T = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<T, float>)
            field = animator.FloatAt(slot);
        else if constexpr (std::is_same_v<T, int>)
            field = animator.IntegerAt(slot);
        else
            field = animator.BoolAt(slot);
    });
    return in;
}

HumanoidPoseInput ReadPoseInput(const Animator& animator, const HumanoidParameterIds& ids) {
    // Looks the ids up on each call; a caller that reads often can keep the slots and use the
    // overload above.
    return ReadPoseInput(animator, ResolvePoseSlots(animator, ids));
}

}  // namespace engine
