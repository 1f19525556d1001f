// What Haptics drives: a gamepad's rumble on desktops, the vibrator service on Android, a recorder in tests.
#pragma once

#include <cstdint>

namespace engine {

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual bool CanVibrate() = 0;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    // The platform's own standard buzz, independent of any duration.
    virtual void DefaultVibration() = 0;
};

}  // namespace engine
