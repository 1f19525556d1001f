// Music, effects and vibration for the whole game: one manager per game context that survives scene loads.
#pragma once

#include <cstdint>

namespace game {

enum class BGM : std::int32_t { Shop = 0 };

enum class SE : std::int32_t {
    Walk = 0,
    KickScooter = 1,
    Bike = 2,
    Pop = 3,
    Goal = 4,
    Build = 5,
    GradeUp = 6,
    BuildGarden = 7,
    Flour = 8,
    Donuts = 9,
    ClearGame = 10,
    FactoryShop = 11,
};

class Sound {
public:
    static bool PlayBGM(BGM key);
    static bool StopBGM();
    static bool PlaySE(SE key);
    static void PlayVibration(int milliseconds);
};

}  // namespace game
