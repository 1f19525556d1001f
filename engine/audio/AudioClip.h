// A sound on the current backend, loaded from the asset root by resource path: decoded whole (effects), or
// streamed from its file while it plays (music, which is megabytes of samples).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioClip {
public:
    struct LoadResult {
        std::shared_ptr<AudioClip> clip;  // null when it could not be loaded
        std::string error;                // names the path and what was wrong
    };

    enum class Mode {
        Whole,     // decoded at load (only its length, for a backend that plays nothing); plays at once, from any
                   // number of sources
        Streamed,  // only the file's header is read at load; each playing source reads the file in pieces
    };

    // "Sounds/se/pop" → <asset root>/Sounds/se/pop.wav, else .ogg; decoded with libsndfile.
    static LoadResult Load(const std::string& resourcePath, Mode mode = Mode::Whole);
    // Decodes (or opens for streaming) a file directly (tools and tests).
    static LoadResult LoadFile(const std::string& name, const std::string& file, Mode mode = Mode::Whole);
    static std::shared_ptr<AudioClip> FromPcm(std::string name, PcmData pcm);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    double Length() const { return _length; }  // seconds
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    std::size_t Frames() const { return _frames; }
    bool Streamed() const { return _streamed; }
    // The samples. A clip read from a file lets them go once a backend holds its own copy, and a streamed
    // clip never holds them; asking for them decodes the file (again).
    const PcmData& Pcm() const;
    bool HoldsSamples() const { return !_pcm.samples.empty(); }

    // The clip on the current backend, uploaded again if the backend was replaced since; 0 when it cannot be.
    AudioClipId BackendId();

private:
    AudioClip(std::string name, PcmData pcm);
    static bool Decode(const std::string& file, PcmData& pcm, std::string& error);
    AudioClipId Upload(AudioBackend& backend);
    bool Reload() const;

    std::string _name;
    mutable PcmData _pcm;  // kept (or read again from _file) so a replaced backend can be given the clip again
    std::string _file;     // where it was decoded from; empty for clips made in memory
    bool _streamed = false;
    double _length = 0.0;
    int _channels = 1;
    int _frequency = 44100;
    std::size_t _frames = 0;
    AudioClipId _id = 0;
    std::uint64_t _generation = 0;
};

}  // namespace engine
