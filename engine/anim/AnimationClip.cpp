// Curve evaluation of legacy clips.
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // A stable sort keeps keys of equal time in the order given, which decides which one Evaluate
    // takes as the start of the next span.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The returns above leave only times strictly between the first and last key, so next is
    // neither begin nor end and prev exists. Keys (1 s, 10) and (3 s, 20) at 1.5 s give 10 + 10 *
    // 0.25 = 12.5.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    if (span <= 0.0f) return next->value;
    return prev->value + (next->value - prev->value) * ((time - prev->time) / span);
}

float AnimationClip::Length() const {
    // A positive length wins even when curves end earlier or later; with no curves the fallback is
    // 0.
    if (length > 0.0f) return length;
    float longest = 0.0f;
    for (const auto& c : curves) longest = std::max(longest, c.curve.Duration());
    return longest;
}

}  // namespace engine
