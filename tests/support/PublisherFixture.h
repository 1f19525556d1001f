// A run with the publisher's SDK stand-ins: an engine, a fresh game state, the SDKs, and a facade configured
// with every id and key set. Loads and initialisation answer on the next frame unless a test asks otherwise.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/sdk/Sdks.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/publishing/PublishingConfig.h"
#include "game/publishing/PublishingState.h"
#include "game/publishing/VelkaPublishing.h"
#include "support/FreshGameState.h"

namespace testing_support {

inline engine::sdk::SdkOptions QuickSdkOptions() {
    engine::sdk::SdkOptions options;
    options.ads.initializeDelay = 0.0f;
    options.ads.loadDelay = 0.0f;
    options.ads.closeButtonDelay = 1.0f;
    options.ads.screenDensity = 2.0f;
    return options;
}

inline game::PublishingConfig FullPublishingConfig() {
    game::PublishingConfig config;
    config.adjustAppToken = "apptoken1234";
    config.maxSDKKey = "ads-sdk-key";
    config.maxAndroidInterstitialAdUnitId = config.maxIOSInterstitialAdUnitId = "inter-unit";
    config.maxAndroidBannerAdUnitId = config.maxIOSBannerAdUnitId = "banner-unit";
    config.maxAndroidRewardedAdUnitId = config.maxIOSRewardedAdUnitId = "rewarded-unit";
    config.showBannerAd = true;
    config.interval = 60.0f;
    config.autoPlay = true;
    config.enabledInDevelopmentBuild = true;
    const char* names[] = {"Stage01Clear",         "Stage02Clear",         "Stage03Clear",
                           "Stage04Clear",         "Stage05Clear",         "Stage01BedAreaOpen01",
                           "Stage01BedAreaOpen02", "Stage01BedAreaOpen03", "Stage02BedAreaOpen01",
                           "Stage02BedAreaOpen02", "Stage02BedAreaOpen03"};
    int n = 0;
    for (const char* name : names) config.eventTokens[name] = "tok" + std::to_string(100 + n++);
    return config;
}

class PublisherFixture {
public:
    explicit PublisherFixture(engine::sdk::SdkOptions options = QuickSdkOptions()) : sdks(engine, std::move(options)) {
        sdks.GetAnalytics().SetSettings({"analytics-game-key", "analytics-secret-key"});
    }

    engine::Engine engine;
    FreshGameState state;
    engine::sdk::Sdks sdks;

    engine::sdk::AdsMediation& Ads() { return sdks.Ads(); }

    // A facade object as a scene holds it; it wakes (and starts the ads SDK) at once.
    game::VelkaPublishing& CreateFacade(const game::PublishingConfig& config = FullPublishingConfig()) {
        engine::Scene& scene = engine.GetScene();
        scene.BeginConstruction();
        engine::GameObject& object = scene.CreateGameObject("VelkaPublishing");
        auto& facade = object.AddComponent<game::VelkaPublishing>();
        facade.Configure(config);
        scene.EndConstruction();
        return facade;
    }

    // Runs frames of `step` seconds until `seconds` of game time have passed.
    void Run(double seconds, float step = 0.05f) {
        const int frames = static_cast<int>(seconds / step + 0.5);
        engine.Run(frames, step);
    }
};

}  // namespace testing_support
