// Chooses the process's sound output at start-up: the sound card, else OpenAL Soft's null output, else a
// backend that plays nothing. The game never fails for want of sound.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioOutputOptions {
    // Write the mix to this WAV file instead of a device (OpenAL Soft's wave output; tests listen to it).
    std::filesystem::path waveFile;
    // Skip OpenAL altogether (plays nothing; for runs that must not touch audio).
    bool silent = false;
};

struct AudioOutput {
    std::unique_ptr<AudioBackend> backend;
    std::string description;  // what was chosen and why, for the log
    bool real = false;        // true when the sound goes through OpenAL
};

// The sound card's try that OpenAudioOutput makes in a child process, started ahead: the child runs beside the
// rest of the start, and only opening the sound waits for its answer.
class SoundCardProbe {
public:
    SoundCardProbe() = default;
    // Forks the child now if OpenAudioOutput(options) would try a card, else starts nothing. Call it before the
    // process starts a thread: a child forked while another thread is in the dynamic loader can get stuck there.
    static SoundCardProbe Start(const AudioOutputOptions& options);
    SoundCardProbe(SoundCardProbe&& other) noexcept;
    SoundCardProbe& operator=(SoundCardProbe&& other) noexcept;
    // A child nobody waited for is stopped and reaped.
    ~SoundCardProbe();

    bool Started() const { return _child > 0 || _answered; }
    // Whether the card opened in the child, waiting for it if need be. A child that has not answered three
    // seconds after it started (a sound server that never answers) counts as no card.
    bool Answers();

private:
    void Stop();

    int _child = -1;
    bool _answered = false, _answers = false;
    std::chrono::steady_clock::time_point _deadline;
};

// OpenAL Soft reads its driver list once per process, so this must run before anything else touches
// OpenAL; a second call with other wishes gets whatever the first one chose, or the recording backend.
// `started`, if given, is the card's try begun earlier for the same options.
AudioOutput OpenAudioOutput(const AudioOutputOptions& options = {}, SoundCardProbe* started = nullptr);

}  // namespace engine
