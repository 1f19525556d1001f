// Device vibration: the platform's haptics behind one static facade with a replaceable backend.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/HapticsBackend.h"

namespace engine {

class Haptics {
public:
    // How long the platform's standard buzz lasts where we have to make it ourselves (gamepads).
    static constexpr std::int64_t DefaultVibrationMilliseconds = 400;

    static bool CanVibrate();
    static void Vibrate(std::int64_t milliseconds);
    static void DefaultVibration();

    // The platform backend until another is installed; nullptr puts the platform backend back.
    static std::unique_ptr<HapticsBackend> Use(std::unique_ptr<HapticsBackend> backend);
    static HapticsBackend& Backend();
};

}  // namespace engine
