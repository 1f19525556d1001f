// The only file that includes OpenAL. Sources are listener-relative at the origin: the game's sound is not
// positional, so every voice plays centred at its own volume.
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fmt/format.h>

#include <set>

#include "engine/core/Log.h"

namespace engine {

struct OpenAlAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::set<ALuint> buffers;
    std::set<ALuint> sources;

    ~Device() {
        if (context) {
            alcMakeContextCurrent(context);
            for (ALuint s : sources) alSourceStop(s);
            for (ALuint s : sources) alDeleteSources(1, &s);
            for (ALuint b : buffers) alDeleteBuffers(1, &b);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
    bool HasSource(ALuint s) const { return sources.count(s) != 0; }
};

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string& error) {
    auto dev = std::make_unique<Device>();
    dev->device = alcOpenDevice(nullptr);
    if (!dev->device) {
        error = "no OpenAL output device could be opened";
        return nullptr;
    }
    dev->context = alcCreateContext(dev->device, nullptr);
    if (!dev->context || alcMakeContextCurrent(dev->context) != ALC_TRUE) {
        error = fmt::format("the OpenAL device opened but its context could not be made (ALC error {:#x})",
                            static_cast<unsigned>(alcGetError(dev->device)));
        return nullptr;
    }
    auto backend = std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(dev)));
    if (const ALCchar* name = alcGetString(backend->_device->device, ALC_DEVICE_SPECIFIER)) backend->_deviceName = name;
    return backend;
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Device> device) : _device(std::move(device)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() = default;

AudioClipId OpenAlAudioBackend::CreateClip(const std::string& name, const PcmData& pcm) {
    if (pcm.samples.empty() || (pcm.channels != 1 && pcm.channels != 2) || pcm.sampleRate <= 0) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == 0) {
        Log::Warning("OpenAL could not make a buffer for the clip \"{}\"", name);
        return 0;
    }
    alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Warning("OpenAL refused the clip \"{}\" (AL error {:#x})", name, static_cast<unsigned>(err));
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _device->buffers.insert(buffer);
    return buffer;
}

void OpenAlAudioBackend::DestroyClip(AudioClipId clip) {
    if (_device->buffers.erase(clip) == 0) return;
    // A buffer still attached to a source cannot be deleted; detach it everywhere first.
    for (ALuint s : _device->sources) {
        ALint attached = 0;
        alGetSourcei(s, AL_BUFFER, &attached);
        if (static_cast<ALuint>(attached) == clip) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
    }
    ALuint b = clip;
    alDeleteBuffers(1, &b);
}

AudioSourceId OpenAlAudioBackend::CreateSource() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        Log::Warning("OpenAL has no free voice for another audio source");
        return 0;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    _device->sources.insert(source);
    return source;
}

void OpenAlAudioBackend::DestroySource(AudioSourceId source) {
    if (_device->sources.erase(source) == 0) return;
    ALuint s = source;
    alSourceStop(s);
    alDeleteSources(1, &s);
}

void OpenAlAudioBackend::SetClip(AudioSourceId source, AudioClipId clip) {
    if (!_device->HasSource(source)) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, _device->buffers.count(clip) ? static_cast<ALint>(clip) : 0);
}

void OpenAlAudioBackend::SetVolume(AudioSourceId source, float volume) {
    if (_device->HasSource(source)) alSourcef(source, AL_GAIN, volume);
}

void OpenAlAudioBackend::SetPitch(AudioSourceId source, float pitch) {
    if (_device->HasSource(source)) alSourcef(source, AL_PITCH, pitch);
}

void OpenAlAudioBackend::SetLoop(AudioSourceId source, bool loop) {
    if (_device->HasSource(source)) alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::Play(AudioSourceId source) {
    if (!_device->HasSource(source)) return;
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    if (buffer != 0) alSourcePlay(source);
}

void OpenAlAudioBackend::Stop(AudioSourceId source) {
    if (_device->HasSource(source)) alSourceStop(source);
}

bool OpenAlAudioBackend::IsPlaying(AudioSourceId source) const {
    if (!_device->HasSource(source)) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace engine
