/*
 * Puts sound files on disk for tests to load. The fixture writer walks the game's clip table,
 * makes one sine for each entry not skipped and passes it to the WAV writer, which creates the
 * folders and throws on failure. The scratch folder gives tests a place to write that goes away
 * with its owner.
 */
#include "support/AudioFixtures.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/audio/WavWriter.h"
#include "game/sound/SoundTable.h"

namespace testing_support {

ScratchDir::ScratchDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart; the counter does the same
    // for folders within one process.
    _path = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(_path, ec);
}

void WriteWav(const std::filesystem::path& file, const engine::PcmData& pcm) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    if (!engine::WriteWav16(out, pcm.samples, pcm.channels, pcm.sampleRate))
        throw std::runtime_error("cannot write " + file.string());
}

engine::PcmData Sine(double hz, double seconds, double amplitude, int sampleRate) {
    engine::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = sampleRate;
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    // Fade length in frames: at 44100 Hz it is 88.2, so frame 44 plays at about half gain.
    const double fade = 0.002 * sampleRate;
    pcm.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double g = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(frames - 1 - i) / fade});
        double v = amplitude * g * std::sin(2.0 * 3.14159265358979323846 * hz * static_cast<double>(i) / sampleRate);
        pcm.samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
    return pcm;
}

void WriteSoundFixtures(const std::filesystem::path& root, const std::vector<std::string>& skip) {
    for (const game::SoundClipEntry& clip : game::SoundClips) {
        const std::string name(clip.resource);
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        WriteWav(root / "Sounds" / (name + ".wav"), Sine(440.0, 0.2));
    }
}

}  // namespace testing_support
