// A component that plays one clip at a time: volume, pitch, loop, play and stop.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource final : public Component {
    ENGINE_COMPONENT(AudioSource, Component)
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip);  // stops what was playing
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // any positive value; the backend may cap what it can render
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    // From the start, also when playing; without a clip it is silent.
    void Play();
    void Stop();
    bool IsPlaying() const;

    void OnDisable() override { Stop(); }

private:
    // The source on the current backend, made (again) with this component's state when needed.
    AudioSourceId Source();
    void Release();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    AudioSourceId _id = 0;
    std::uint64_t _generation = 0;
};

}  // namespace engine
