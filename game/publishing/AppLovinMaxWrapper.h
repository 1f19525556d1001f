// Starts the ads mediation SDK (with its consent dialog where that applies) and, in development builds,
// registers the device as a test device.
#pragma once

#include <functional>
#include <string>

namespace game {

class AppLovinMaxWrapper {
public:
    // `onComplete` runs once the SDK is ready: at its initialised notification, or when the user dismisses
    // the consent dialog that notification asks for.
    static void InitializeSdk(const std::string& sdkKey, std::function<void()> onComplete, bool verbose);
    // `callback` runs at once when the platform has no advertising identifier, else when it arrives.
    static void AttemptToEnableTestModeAsync(std::function<void()> callback);
};

}  // namespace game
