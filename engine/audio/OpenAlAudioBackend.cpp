// The only file that includes OpenAL. Sources are listener-relative at the origin: the game's sound is not
// positional, so every voice plays centred at its own volume.
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "engine/audio/PcmStream.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A source playing a streamed clip: its own reader of the file and the buffers it queues in turn.
struct Feed {
    AudioClipId clip = 0;
    std::unique_ptr<PcmStream> reader;
    std::array<ALuint, OpenAlAudioBackend::StreamBuffers> buffers{};
    std::vector<std::int16_t> scratch;
    bool playing = false;  // asked to play and not yet at its end
    bool ended = false;    // the reader has nothing more to queue (a clip that does not loop)
};

struct SourceState {
    bool loop = false;
    std::unique_ptr<Feed> feed;
};

// Streamed clips get names of their own, far above the buffer names OpenAL hands out.
constexpr AudioClipId FirstStreamedClip = 0x40000000u;
}  // namespace

struct OpenAlAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::set<ALuint> buffers;
    std::map<AudioClipId, StreamedClip> streamed;
    AudioClipId nextStreamed = FirstStreamedClip;
    std::map<ALuint, SourceState> sources;

    ~Device() {
        if (context) {
            alcMakeContextCurrent(context);
            for (auto& [s, state] : sources) DropFeed(s, state);
            for (auto& [s, state] : sources) alDeleteSources(1, &s);
            for (ALuint b : buffers) alDeleteBuffers(1, &b);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
    bool HasSource(ALuint s) const { return sources.count(s) != 0; }
    Feed* FeedOf(ALuint s) {
        auto it = sources.find(s);
        return it == sources.end() ? nullptr : it->second.feed.get();
    }

    // Stops the source and lets its queue and buffers go.
    static void DropFeed(ALuint source, SourceState& state) {
        alSourceStop(source);
        if (!state.feed) return;
        alSourcei(source, AL_BUFFER, 0);
        alDeleteBuffers(static_cast<ALsizei>(state.feed->buffers.size()), state.feed->buffers.data());
        state.feed.reset();
    }

    // Fills `buffer` with the next piece of the feed's file, going round to its start when the source loops so
    // that the seam falls inside a buffer and is never heard. False when there was nothing left to queue.
    static bool Fill(Feed& feed, ALuint buffer, bool loop) {
        PcmStream& reader = *feed.reader;
        const std::size_t channels = static_cast<std::size_t>(reader.Channels());
        std::size_t filled = 0;
        bool rewound = false;
        while (filled < StreamBufferFrames) {
            const std::size_t read = reader.Read(feed.scratch.data() + filled * channels, StreamBufferFrames - filled);
            filled += read;
            if (read > 0) rewound = false;
            if (filled == StreamBufferFrames) break;
            // At the end of the file (or a read that failed): round again, unless that gave nothing last time.
            if (!loop || rewound || !reader.Rewind()) break;
            rewound = true;
        }
        if (filled == 0) {
            feed.ended = true;
            return false;
        }
        if (filled < StreamBufferFrames && !loop) feed.ended = true;
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, feed.scratch.data(),
                     static_cast<ALsizei>(filled * channels * sizeof(std::int16_t)), reader.SampleRate());
        return true;
    }
};

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string& error) {
    auto dev = std::make_unique<Device>();
    dev->device = alcOpenDevice(nullptr);
    if (!dev->device) {
        error = "no OpenAL output device could be opened";
        return nullptr;
    }
    // The game plays no effects: without auxiliary sends each of the voices OpenAL Soft makes up front is smaller
    // (most of a megabyte in all).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    dev->context = alcCreateContext(dev->device, attributes);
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

AudioClipId OpenAlAudioBackend::CreateStreamedClip(const std::string& name, const StreamedClip& clip) {
    if (clip.frames == 0 || (clip.channels != 1 && clip.channels != 2) || clip.sampleRate <= 0) return 0;
    AudioClipId id = _device->nextStreamed++;
    if (id == 0 || _device->buffers.count(id)) {
        Log::Warning("OpenAL has no name left for the streamed clip \"{}\"", name);
        return 0;
    }
    _device->streamed[id] = clip;
    return id;
}

void OpenAlAudioBackend::DestroyClip(AudioClipId clip) {
    if (_device->streamed.erase(clip) != 0) {
        for (auto& [s, state] : _device->sources)
            if (state.feed && state.feed->clip == clip) Device::DropFeed(s, state);
        return;
    }
    if (_device->buffers.erase(clip) == 0) return;
    // A buffer still attached to a source cannot be deleted; detach it everywhere first.
    for (auto& [s, state] : _device->sources) {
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
    _device->sources.emplace(source, SourceState{});
    return source;
}

void OpenAlAudioBackend::DestroySource(AudioSourceId source) {
    auto it = _device->sources.find(source);
    if (it == _device->sources.end()) return;
    Device::DropFeed(source, it->second);
    _device->sources.erase(it);
    ALuint s = source;
    alDeleteSources(1, &s);
}

void OpenAlAudioBackend::SetClip(AudioSourceId source, AudioClipId clip) {
    auto it = _device->sources.find(source);
    if (it == _device->sources.end()) return;
    SourceState& state = it->second;
    Device::DropFeed(source, state);
    alSourcei(source, AL_BUFFER, 0);
    if (auto streamed = _device->streamed.find(clip); streamed != _device->streamed.end()) {
        std::string error;
        auto reader = PcmStream::Open(streamed->second.file, error);
        if (!reader) {
            Log::Warning("A streamed clip cannot play: {}", error);
            return;
        }
        auto feed = std::make_unique<Feed>();
        alGetError();
        alGenBuffers(static_cast<ALsizei>(feed->buffers.size()), feed->buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("OpenAL could not make the buffers to stream {}", streamed->second.file);
            return;
        }
        feed->clip = clip;
        feed->scratch.resize(StreamBufferFrames * static_cast<std::size_t>(reader->Channels()));
        feed->reader = std::move(reader);
        state.feed = std::move(feed);
        // The feed loops by going round its file; OpenAL's own looping would replay the queue instead.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        return;
    }
    alSourcei(source, AL_LOOPING, state.loop ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_BUFFER, _device->buffers.count(clip) ? static_cast<ALint>(clip) : 0);
}

void OpenAlAudioBackend::SetVolume(AudioSourceId source, float volume) {
    if (_device->HasSource(source)) alSourcef(source, AL_GAIN, volume);
}

void OpenAlAudioBackend::SetPitch(AudioSourceId source, float pitch) {
    if (_device->HasSource(source)) alSourcef(source, AL_PITCH, pitch);
}

void OpenAlAudioBackend::SetLoop(AudioSourceId source, bool loop) {
    auto it = _device->sources.find(source);
    if (it == _device->sources.end()) return;
    it->second.loop = loop;
    if (Feed* feed = it->second.feed.get()) {
        // Already queued pieces play out; a loop switched on after the end was queued starts no new round.
        if (loop && feed->playing) feed->ended = false;
        return;
    }
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::Play(AudioSourceId source) {
    auto it = _device->sources.find(source);
    if (it == _device->sources.end()) return;
    if (Feed* feed = it->second.feed.get()) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        feed->ended = false;
        feed->playing = feed->reader->Rewind();
        int queued = 0;
        for (ALuint b : feed->buffers) {
            if (!feed->playing || feed->ended || !Device::Fill(*feed, b, it->second.loop)) break;
            alSourceQueueBuffers(source, 1, &b);
            ++queued;
        }
        feed->playing = queued > 0;
        if (feed->playing) alSourcePlay(source);
        return;
    }
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    if (buffer != 0) alSourcePlay(source);
}

void OpenAlAudioBackend::Stop(AudioSourceId source) {
    if (!_device->HasSource(source)) return;
    alSourceStop(source);
    if (Feed* feed = _device->FeedOf(source)) feed->playing = false;
}

bool OpenAlAudioBackend::IsPlaying(AudioSourceId source) const {
    auto it = _device->sources.find(source);
    if (it == _device->sources.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (const Feed* feed = it->second.feed.get())
        // A feed that ran dry between two updates is still playing: the next update queues more.
        return feed->playing && (state == AL_PLAYING || !feed->ended);
    return state == AL_PLAYING;
}

void OpenAlAudioBackend::Update() {
    for (auto& [source, state] : _device->sources) {
        Feed* feed = state.feed.get();
        if (!feed || !feed->playing) continue;
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source, 1, &b);
            if (!feed->ended && Device::Fill(*feed, b, state.loop)) alSourceQueueBuffers(source, 1, &b);
        }
        ALint queued = 0, playState = AL_STOPPED;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_SOURCE_STATE, &playState);
        if (playState == AL_PLAYING) continue;
        if (queued > 0)
            alSourcePlay(source);  // ran dry during a long frame: go on from what is queued now
        else
            feed->playing = false;  // played to its end
    }
}

}  // namespace engine
