// The legacy clip player: named clips, each with a play state (time, normalized time, speed), sampled onto the model.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace engine {

class Transform;

class AnimationState {
public:
    explicit AnimationState(AnimationClipRef clip) : wrapMode(clip->wrapMode), _clip(std::move(clip)) {}

    const std::string& Name() const { return _clip->name; }
    const AnimationClip& Clip() const { return *_clip; }
    float Length() const { return _clip->Length(); }

    // Play position in seconds; a looping clip keeps counting past its length, as its normalized time does.
    float time = 0.0f;
    float speed = 1.0f;  // 1 is the authored pace; negative plays backwards
    bool enabled = false;
    WrapMode wrapMode;

    // 0 at the start, 1 at the end of the first pass, 2 at the end of the second...
    float NormalizedTime() const;
    void SetNormalizedTime(float normalizedTime);
    // The position inside the clip that the curves are read at, after the wrap mode.
    float SampleTime() const;

private:
    friend class ClipPlayer;
    AnimationClipRef _clip;
};

class ClipPlayer : public Component {
    ENGINE_COMPONENT(ClipPlayer, Component)
public:
    explicit ClipPlayer(AnimationClipRef defaultClip = {});

    // The default clip is also added to the player's clips.
    void SetClip(AnimationClipRef defaultClip);
    const AnimationClipRef& Clip() const { return _defaultClip; }
    bool playAutomatically = true;

    // A clip of the same name replaces the old one and its state.
    void AddClip(AnimationClipRef clip);
    AnimationState* State(std::string_view name);
    const AnimationState* State(std::string_view name) const;
    int ClipCount() const { return static_cast<int>(_states.size()); }

    // Playing a clip stops the others; a clip already playing goes on from where it is.
    // Unknown names (and no default clip) are warned about and return false.
    bool Play();
    bool Play(std::string_view name);
    // Stopping rewinds, so the next Play starts from the beginning.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // Moves the playing states by `dt` seconds times their speed and samples them; Update calls it.
    void Advance(float dt);
    // Writes every enabled state's curves now (after setting a time by hand, say).
    void Sample();
    // The last sampled value of a ClipProperty::Value curve; 0 if none was sampled under that name.
    float Value(std::string_view name) const;

    void Start() override;
    void Update() override { Advance(Time::deltaTime()); }

private:
    void SampleState(const AnimationState& state);
    void Apply(Transform& target, ClipProperty property, float value);

    AnimationClipRef _defaultClip;
    std::vector<std::unique_ptr<AnimationState>> _states;
    struct NamedValue {
        std::string name;
        float value;
    };
    std::vector<NamedValue> _values;
    struct WrittenEuler {
        const Transform* target;  // compared only, never dereferenced
        Vector3 euler;
    };
    std::vector<WrittenEuler> _writtenEulers;
};

}  // namespace engine
