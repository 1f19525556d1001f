// Creates the banner; the SDK loads and refreshes it, the facade shows and hides it.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/platform/sdk/SdkTypes.h"
#include "engine/scene/Component.h"

namespace game {

class BannerAdBehaviour : public engine::Component {
    ENGINE_COMPONENT(BannerAdBehaviour, engine::Component)
public:
    void InitializeBannerAds(const std::string& bannerAdUnitId, const engine::Vector4& backgroundColor,
                             engine::sdk::BannerPosition bannerPosition);
};

}  // namespace game
