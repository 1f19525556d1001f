// 16-bit PCM WAV output. Header-only and free of other engine code, so the build-time sound synthesizer can
// use it as well as the tests that make clips of their own.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace engine {

// Writes a RIFF/WAVE stream of interleaved 16-bit samples; true when the stream took every byte.
inline bool WriteWav16(std::ostream& out, const std::vector<std::int16_t>& samples, int channels, int sampleRate) {
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto ch = static_cast<std::uint16_t>(channels);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(ch);
    u32(rate);
    u32(rate * ch * 2u);
    u16(static_cast<std::uint16_t>(ch * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace engine
