// A sound file read a piece at a time as 16-bit PCM (libsndfile), for music played without decoding it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class PcmStream {
public:
    // Null with `error` naming the file and what was wrong: not a sound file, not mono or stereo, empty, or
    // longer than ten minutes.
    static std::unique_ptr<PcmStream> Open(const std::string& file, std::string& error);
    ~PcmStream();
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    std::size_t Frames() const { return _frames; }

    // Up to `frames` frames, interleaved, into `out` (room for frames × Channels() samples); fewer at the end
    // of the file, 0 there or when the file cannot be read any further.
    std::size_t Read(std::int16_t* out, std::size_t frames);
    // Back to the first frame; false when the file will not seek.
    bool Rewind();

private:
    PcmStream() = default;
    void* _file = nullptr;  // SNDFILE*, kept out of this header
    int _channels = 1;
    int _sampleRate = 44100;
    std::size_t _frames = 0;
};

}  // namespace engine
