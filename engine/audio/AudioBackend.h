// Where sound goes: OpenAL Soft in the game, a recording backend in unit tests; one per process at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decoded 16-bit PCM, interleaved when stereo.
struct PcmData {
    std::vector<std::int16_t> samples;
    int channels = 1;  // 1 or 2
    int sampleRate = 44100;

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// A clip played from its file: each source that plays it reads the file a piece at a time.
struct StreamedClip {
    std::string file;
    int channels = 1;
    int sampleRate = 44100;
    std::size_t frames = 0;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

using AudioClipId = std::uint32_t;    // 0: no clip
using AudioSourceId = std::uint32_t;  // 0: no source

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;

    // 0 when the clip or source cannot be created (out of memory or voices); callers then stay silent.
    virtual AudioClipId CreateClip(const std::string& name, const PcmData& pcm) = 0;
    // Whether a created clip holds its own copy of the samples (OpenAL's buffers do), so that the caller
    // need not keep one.
    virtual bool CopiesSamples() const { return false; }
    // A backend that cannot stream gets the file decoded whole.
    virtual AudioClipId CreateStreamedClip(const std::string& name, const StreamedClip& clip);
    // False for a backend that plays nothing and only keeps time: clips read from a file are then never decoded,
    // only their length read, and reach it through CreateUndecodedClip.
    virtual bool WantsSamples() const { return true; }
    // A whole clip of the file's length whose samples were not read; a backend that wants samples gets the file
    // decoded whole.
    virtual AudioClipId CreateUndecodedClip(const std::string& name, const StreamedClip& clip);
    virtual void DestroyClip(AudioClipId clip) = 0;
    virtual AudioSourceId CreateSource() = 0;
    virtual void DestroySource(AudioSourceId source) = 0;

    // Changing the clip stops the source first.
    virtual void SetClip(AudioSourceId source, AudioClipId clip) = 0;
    virtual void SetVolume(AudioSourceId source, float volume) = 0;  // 0..1
    virtual void SetPitch(AudioSourceId source, float pitch) = 0;    // > 0; 1 plays at recorded speed
    virtual void SetLoop(AudioSourceId source, bool loop) = 0;
    // Plays from the start, also when already playing.
    virtual void Play(AudioSourceId source) = 0;
    virtual void Stop(AudioSourceId source) = 0;
    virtual bool IsPlaying(AudioSourceId source) const = 0;

    // Once a frame: feeds the sources that play streamed clips. A frame that comes later than the queued
    // sound lasts leaves a gap, nothing worse.
    virtual void Update() {}

    // --- The process's backend: a recording one until another is installed.
    static AudioBackend& Current();
    // Installs `backend` (nullptr: a fresh recording backend) and returns the previous one. Clips and sources
    // made on the previous backend go silent and are re-created on the new one when next played.
    static std::unique_ptr<AudioBackend> Use(std::unique_ptr<AudioBackend> backend);
    // Changes whenever a backend is installed, so handles know they belong to an old one.
    static std::uint64_t Generation();
    // False once the process has begun tearing its backend down (static destruction).
    static bool Available();
};

}  // namespace engine
