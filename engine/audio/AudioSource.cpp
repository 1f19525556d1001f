/*
 * Keeps a sound's settings on this side and applies them to a backend source that is made only
 * when first needed. The setters store their value before asking Source() for the id, so a source
 * made anew, also after a backend change, starts with the current settings. An id is used only in
 * the generation it was made in, as it means nothing to a later backend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// OpenAL refuses a pitch of 0 or less; a source asked for one plays as slowly as it can instead.
constexpr float MinBackendPitch = 1e-3f;
}  // namespace

AudioSource::~AudioSource() {
    Release();
}

void AudioSource::Release() {
    if (_id != 0 && AudioBackend::Available() && _generation == AudioBackend::Generation())
        AudioBackend::Current().DestroySource(_id);
    _id = 0;
}

AudioSourceId AudioSource::Source() {
    if (!AudioBackend::Available()) return 0;
    if (_id != 0 && _generation == AudioBackend::Generation()) return _id;
    _generation = AudioBackend::Generation();
    AudioBackend& backend = AudioBackend::Current();
    _id = backend.CreateSource();
    // Nothing is remembered of the failure, so the next call that needs a source tries again.
    if (_id == 0) return 0;
    backend.SetVolume(_id, _volume);
    backend.SetPitch(_id, std::max(_pitch, MinBackendPitch));
    backend.SetLoop(_id, _loop);
    if (_clip) backend.SetClip(_id, _clip->BackendId());
    return _id;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    _clip = std::move(clip);
    if (AudioSourceId id = Source()) AudioBackend::Current().SetClip(id, _clip ? _clip->BackendId() : 0);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSourceId id = Source()) AudioBackend::Current().SetVolume(id, _volume);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    // _pitch keeps the value asked for; only what the backend gets is raised, so -0.5 is sent as
    // 0.001.
    if (AudioSourceId id = Source()) AudioBackend::Current().SetPitch(id, std::max(_pitch, MinBackendPitch));
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (AudioSourceId id = Source()) AudioBackend::Current().SetLoop(id, _loop);
}

void AudioSource::Play() {
    // Not IsActiveAndEnabled(): a source made inside a scene's construction batch has not woken yet, and
    // music started there must still play.
    if (!IsEnabled() || !gameObject.ActiveInHierarchy()) return;
    if (AudioSourceId id = Source()) AudioBackend::Current().Play(id);
}

void AudioSource::Stop() {
    // Does not go through Source(): without a source on this backend there is nothing to stop, and
    // making one could use up a voice.
    if (_id == 0 || !AudioBackend::Available() || _generation != AudioBackend::Generation()) return;
    AudioBackend::Current().Stop(_id);
}

bool AudioSource::IsPlaying() const {
    if (_id == 0 || !AudioBackend::Available() || _generation != AudioBackend::Generation()) return false;
    return AudioBackend::Current().IsPlaying(_id);
}

}  // namespace engine
