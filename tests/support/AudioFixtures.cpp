#include "support/AudioFixtures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

ScratchDir::ScratchDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void WriteWav(const std::filesystem::path& file, const engine::PcmData& pcm) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto channels = static_cast<std::uint16_t>(pcm.channels);
    const auto bytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(static_cast<std::uint32_t>(pcm.sampleRate));
    u32(static_cast<std::uint32_t>(pcm.sampleRate) * channels * 2u);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t s : pcm.samples) u16(static_cast<std::uint16_t>(s));
}

engine::PcmData Sine(double hz, double seconds, double amplitude, int sampleRate) {
    engine::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = sampleRate;
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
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
    const char* names[] = {"bgm/field",      "se/walk",       "se/kick_scooter",      "se/bike",
                           "se/pop",         "se/goal",       "se/build",             "se/grade_up",
                           "se/build_garden", "se/get_flour", "se/get_donuts",        "se/clear_donuts_shop",
                           "se/factory_shop"};
    for (const char* name : names) {
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        WriteWav(root / "Sounds" / (std::string(name) + ".wav"), Sine(440.0, 0.2));
    }
}

}  // namespace testing_support
