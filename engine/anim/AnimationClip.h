// A legacy animation clip: named keyed curves over a fixed length, for models that play canned motion.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WrapMode {
    Once,          // stops at the end and rewinds to the start
    Loop,          // starts again from the beginning
    PingPong,      // runs back and forth
    ClampForever,  // keeps playing, holding the last key
};

struct Keyframe {
    float time = 0.0f;  // seconds
    float value = 0.0f;
};

// Linear between keys, held before the first key and after the last.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; at equal times the later one wins from there on.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }
    float Duration() const { return _keys.empty() ? 0.0f : _keys.back().time; }

private:
    std::vector<Keyframe> _keys;
};

// What a curve drives: a component of a transform below the player's object, or a plain named value.
enum class ClipProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,  // degrees
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    Value,  // read back with ClipPlayer::Value(name)
};

struct ClipCurve {
    std::string path;  // "" is the player's own object, "a/b" a descendant (Transform::Find)
    ClipProperty property = ClipProperty::Value;
    std::string name;  // the value's name for ClipProperty::Value
    AnimationCurve curve;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds; 0 takes the last key's time
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipCurve> curves;

    float Length() const;
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
