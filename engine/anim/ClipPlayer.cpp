// Clip states advanced by game time and written onto transforms and named values.
#include "engine/anim/ClipPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

// --- AnimationState

float AnimationState::NormalizedTime() const {
    const float length = Length();
    // A clip of no length reads as 0 instead of dividing by zero. Time is not wrapped: 5 seconds
    // into a 2 second clip gives 2.5.
    return length > 0.0f ? time / length : 0.0f;
}

void AnimationState::SetNormalizedTime(float normalizedTime) {
    time = normalizedTime * Length();
}

float AnimationState::SampleTime() const {
    const float length = Length();
    if (length <= 0.0f) return 0.0f;
    switch (wrapMode) {
        case WrapMode::Loop: {
            // fmod keeps the sign of time, so a clip played backwards past its start comes out
            // negative and is shifted up: length 2, time -0.5 gives 1.5.
            const float t = std::fmod(time, length);
            return t < 0.0f ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One trip there and back is two lengths, and its second half is mirrored: with length
            // 2, time 3 is past the length and reads the curves at 1.
            float t = std::fmod(time, 2.0f * length);
            if (t < 0.0f) t += 2.0f * length;
            return t > length ? 2.0f * length - t : t;
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
            // Both modes hold at the ends here; what sets Once apart is that Advance disables it
            // when it runs out.
            return std::clamp(time, 0.0f, length);
    }
    return 0.0f;
}

// --- ClipPlayer

ClipPlayer::ClipPlayer(AnimationClipRef defaultClip) {
    SetClip(std::move(defaultClip));
}

void ClipPlayer::SetClip(AnimationClipRef defaultClip) {
    _defaultClip = std::move(defaultClip);
    if (_defaultClip) AddClip(_defaultClip);
}

void ClipPlayer::AddClip(AnimationClipRef clip) {
    if (!clip) return;
    for (auto& s : _states) {
        if (s->Name() == clip->name) {
            // The old state is destroyed with its time, speed and enabled flag, so a pointer that
            // State gave out for this name dangles afterwards. Reusing the slot keeps one state
            // per name.
            s = std::make_unique<AnimationState>(std::move(clip));
            return;
        }
    }
    _states.push_back(std::make_unique<AnimationState>(std::move(clip)));
}

AnimationState* ClipPlayer::State(std::string_view name) {
    for (auto& s : _states)
        if (s->Name() == name) return s.get();
    return nullptr;
}

const AnimationState* ClipPlayer::State(std::string_view name) const {
    for (const auto& s : _states)
        if (s->Name() == name) return s.get();
    return nullptr;
}

bool ClipPlayer::Play() {
    if (!_defaultClip) {
        Log::Warning("ClipPlayer on '{}': no default clip to play", gameObject.Name());
        return false;
    }
    return Play(_defaultClip->name);
}

bool ClipPlayer::Play(std::string_view name) {
    AnimationState* state = State(name);
    if (!state) {
        Log::Warning("ClipPlayer on '{}': no clip named '{}'", gameObject.Name(), name);
        return false;
    }
    for (auto& s : _states)
        if (s.get() != state && s->enabled) {
            s->enabled = false;
            s->time = 0.0f;
        }
    state->enabled = true;
    // Shows the clip's pose at once instead of at the next Advance.
    SampleState(*state);
    return true;
}

void ClipPlayer::Stop() {
    for (auto& s : _states) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

void ClipPlayer::Stop(std::string_view name) {
    if (AnimationState* s = State(name)) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

bool ClipPlayer::IsPlaying() const {
    for (const auto& s : _states)
        if (s->enabled) return true;
    return false;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const AnimationState* s = State(name);
    return s && s->enabled;
}

void ClipPlayer::Start() {
    if (playAutomatically && _defaultClip) Play();
}

void ClipPlayer::Advance(float dt) {
    // States are sampled in list order, so where two enabled ones drive the same property the
    // later one wins.
    for (auto& s : _states) {
        if (!s->enabled) continue;
        s->time += dt * s->speed;
        if (s->wrapMode == WrapMode::Once) {
            const float length = s->Length();
            // The lower bound ends a clip that plays backwards. Either way the state rewinds, so
            // the sample below reads the clip at 0: length 2, time 1.9, speed 1 and dt 0.2 reach
            // 2.1, which becomes 0.
            if (s->time >= length || s->time < 0.0f) {
                s->enabled = false;
                s->time = 0.0f;
            }
        }
        SampleState(*s);
    }
}

void ClipPlayer::Sample() {
    for (const auto& s : _states)
        if (s->enabled) SampleState(*s);
}

float ClipPlayer::Value(std::string_view name) const {
    for (const auto& v : _values)
        if (v.name == name) return v.value;
    return 0.0f;
}

void ClipPlayer::SampleState(const AnimationState& state) {
    const float t = state.SampleTime();
    for (const ClipCurve& c : state.Clip().curves) {
        const float value = c.curve.Evaluate(t);
        if (c.property == ClipProperty::Value) {
            // An entry outlives the clip's playing, so Value goes on returning the last sample
            // after a stop.
            bool found = false;
            for (auto& v : _values)
                if (v.name == c.name) {
                    v.value = value;
                    found = true;
                    break;
                }
            if (!found) _values.push_back({c.name, value});
            continue;
        }
        // A path that names nothing is skipped: the model may simply lack that part.
        Transform* target = c.path.empty() ? &transform : transform.Find(c.path);
        if (target) Apply(*target, c.property, value);
    }
}

void ClipPlayer::Apply(Transform& target, ClipProperty property, float value) {
    // Turns a property into a vector index by its distance from the X one, so LocalPositionY gives
    // 1. This needs X, Y and Z to be consecutive in ClipProperty.
    auto axis = [](ClipProperty p, ClipProperty first) { return static_cast<int>(p) - static_cast<int>(first); };
    switch (property) {
        case ClipProperty::LocalPositionX:
        case ClipProperty::LocalPositionY:
        case ClipProperty::LocalPositionZ: {
            // A curve carries one axis, so the other two are read back and written unchanged.
            Vector3 p = target.LocalPosition();
            p[axis(property, ClipProperty::LocalPositionX)] = value;
            target.SetLocalPosition(p);
            break;
        }
        case ClipProperty::LocalEulerX:
        case ClipProperty::LocalEulerY:
        case ClipProperty::LocalEulerZ: {
            // Angles read back from a rotation may come out as another, equivalent triple (x 180-x...), and
            // writing one axis into that would tear the others; reuse the triple we wrote last while it still holds.
            Vector3 e = target.LocalEulerAngles();
            for (const auto& w : _writtenEulers)
                if (w.target == &target) {
                    // Two unit quaternions for the same rotation have a dot product near 1 or -1,
                    // as q and -q turn alike, hence the absolute value. If something else has
                    // turned the transform since, the test fails and the angles read back are
                    // used.
                    if (std::fabs(glm::dot(math::Euler(w.euler), target.LocalRotation())) > 0.99999f) e = w.euler;
                    break;
                }
            e[axis(property, ClipProperty::LocalEulerX)] = value;
            target.SetLocalEulerAngles(e);
            bool found = false;
            // The stored triple must follow each write: the curve for the next axis starts from
            // it, and a stale one could fail the test above.
            for (auto& w : _writtenEulers)
                if (w.target == &target) {
                    w.euler = e;
                    found = true;
                }
            if (!found) _writtenEulers.push_back({&target, e});
            break;
        }
        case ClipProperty::LocalScaleX:
        case ClipProperty::LocalScaleY:
        case ClipProperty::LocalScaleZ: {
            Vector3 s = target.LocalScale();
            s[axis(property, ClipProperty::LocalScaleX)] = value;
            target.SetLocalScale(s);
            break;
        }
        case ClipProperty::Value:
            break;
    }
}

}  // namespace engine
