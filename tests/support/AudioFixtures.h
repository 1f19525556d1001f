// Helpers for tests that need sound files: a scratch folder, WAV writing, and a sine clip.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace testing_support {

// A fresh folder under the system's temp dir, removed with everything in it when this goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "linendash-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// 16-bit PCM WAV; creates the folders on the way. Throws when the file cannot be written.
void WriteWav(const std::filesystem::path& file, const engine::PcmData& pcm);

// A mono sine at `amplitude` (0..1) with 2 ms fades, so it starts and ends at rest.
engine::PcmData Sine(double hz, double seconds, double amplitude = 0.5, int sampleRate = 44100);

// Writes all thirteen clips the sound manager loads under <root>/Sounds, each a short sine, except the
// resource names listed in `skip`.
void WriteSoundFixtures(const std::filesystem::path& root, const std::vector<std::string>& skip = {});

}  // namespace testing_support
