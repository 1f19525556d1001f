// Keeps one full-screen ad of a format loaded: reloads after every show or failed show and retries failed
// loads after 2, 4, 8 … up to 64 seconds of game time. The interstitial and rewarded placements are this.
#pragma once

#include <string>

#include "engine/platform/sdk/SdkTypes.h"
#include "engine/scene/Component.h"

namespace game {

class FullScreenAdPlacement : public engine::Component {
    ENGINE_COMPONENT(FullScreenAdPlacement, engine::Component)
public:
    std::string adUnitId;
    int retryAttempt = 0;  // failed loads in a row since the last successful one

    // Seconds before the next load after `failures` failed loads in a row.
    static float RetryDelay(int failures);

protected:
    FullScreenAdPlacement(engine::sdk::AdFormat format, std::string loadMethodName);
    // Subscribes the handlers in the SDK's order for the format, then loads.
    void Initialize(const std::string& loadAdUnitId);
    void Load();

private:
    engine::sdk::AdFormat _format;
    std::string _loadMethodName;
};

}  // namespace game
