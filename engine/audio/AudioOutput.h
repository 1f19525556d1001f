// Chooses the process's sound output at start-up: the sound card, else OpenAL Soft's null output, else a
// backend that plays nothing. The game never fails for want of sound.
#pragma once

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

// OpenAL Soft reads its driver list once per process, so this must run before anything else touches
// OpenAL; a second call with other wishes gets whatever the first one chose, or the recording backend.
AudioOutput OpenAudioOutput(const AudioOutputOptions& options = {});

}  // namespace engine
