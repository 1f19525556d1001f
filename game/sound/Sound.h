// Music, effects and vibration for the whole game: one manager per game context that survives scene loads.
#pragma once

#include <cstdint>

namespace game {

// The keys and their values come from the clip table, game/sound/SoundTable.def.
enum class BGM : std::int32_t {
#define LINENDASH_BGM(key, value, resource) key = value,
#define LINENDASH_SE(key, value, resource)
#include "game/sound/SoundTable.def"
#undef LINENDASH_BGM
#undef LINENDASH_SE
};

enum class SE : std::int32_t {
#define LINENDASH_BGM(key, value, resource)
#define LINENDASH_SE(key, value, resource) key = value,
#include "game/sound/SoundTable.def"
#undef LINENDASH_BGM
#undef LINENDASH_SE
};

class Sound {
public:
    static bool PlayBGM(BGM key);
    static bool StopBGM();
    static bool PlaySE(SE key);
    static void PlayVibration(int milliseconds);
};

}  // namespace game
