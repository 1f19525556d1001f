// A haptics backend that vibrates nothing and remembers every request, for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/HapticsBackend.h"

namespace engine {

class RecordingHaptics final : public HapticsBackend {
public:
    struct Call {
        bool isDefault = false;         // the platform's standard buzz rather than a timed one
        std::int64_t milliseconds = 0;  // 0 for the standard buzz
    };

    explicit RecordingHaptics(bool canVibrate = true) : _canVibrate(canVibrate) {}

    bool CanVibrate() override { return _canVibrate; }
    void Vibrate(std::int64_t milliseconds) override { calls.push_back({false, milliseconds}); }
    void DefaultVibration() override { calls.push_back({true, 0}); }

    std::vector<Call> calls;

private:
    bool _canVibrate;
};

}  // namespace engine
