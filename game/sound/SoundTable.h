// The clip table (SoundTable.def) as data: every key's resource name in loading order, and the effect keys
// by channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/sound/Sound.h"

namespace game {

enum class SoundKind { Music, Effect };

struct SoundClipEntry {
    SoundKind kind;
    std::int32_t value;         // the BGM or SE value
    std::string_view key;       // the key's name, for messages
    std::string_view resource;  // under "Sounds/", without ".wav"
};

// In loading order: effects first, then the music.
inline constexpr SoundClipEntry SoundClips[] = {
#define LINENDASH_BGM(key, value, resource) {SoundKind::Music, value, #key, resource},
#define LINENDASH_SE(key, value, resource) {SoundKind::Effect, value, #key, resource},
#include "game/sound/SoundTable.def"
#undef LINENDASH_BGM
#undef LINENDASH_SE
};

namespace detail {
constexpr std::size_t CountOf(SoundKind kind) {
    std::size_t n = 0;
    for (const SoundClipEntry& clip : SoundClips) n += clip.kind == kind ? 1 : 0;
    return n;
}
// Each value from 0 to the number of keys of that kind appears exactly once.
constexpr bool ValuesRunWithoutGaps(SoundKind kind) {
    const std::size_t count = CountOf(kind);
    for (std::size_t value = 0; value < count; ++value) {
        std::size_t seen = 0;
        for (const SoundClipEntry& clip : SoundClips)
            seen += clip.kind == kind && clip.value == static_cast<std::int32_t>(value) ? 1 : 0;
        if (seen != 1) return false;
    }
    return true;
}
}  // namespace detail

// A channel per effect key; the key's value is its channel, so the values must run 0, 1, … without gaps.
static_assert(detail::ValuesRunWithoutGaps(SoundKind::Effect), "SE values in SoundTable.def must run 0..N-1");
static_assert(detail::ValuesRunWithoutGaps(SoundKind::Music), "BGM values in SoundTable.def must run 0..N-1");

// Every effect key by channel.
inline constexpr std::array<SE, detail::CountOf(SoundKind::Effect)> AllSE = [] {
    std::array<SE, detail::CountOf(SoundKind::Effect)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<SE>(i);
    return keys;
}();

}  // namespace game
