// The publisher SDKs' stand-ins for one run: ads mediation, attribution, analytics and the advertising-id
// request, ticked at the start of every frame so that every notification arrives on the main thread.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/platform/sdk/AdsMediation.h"
#include "engine/platform/sdk/AdvertisingId.h"
#include "engine/platform/sdk/Analytics.h"
#include "engine/platform/sdk/Attribution.h"

namespace engine {
class Engine;
}

namespace engine::sdk {

class SdkOverlay;

struct SdkOptions {
    // Where attribution.jsonl and analytics.jsonl are appended; empty keeps the events in memory only.
    std::filesystem::path dataDir;
    AdsOptions ads;
    // Draws the shown ad, the banner, the consent dialog and the debugger as screen UI.
    bool overlay = false;
};

class Sdks final : public EngineSystem {
public:
    Sdks(Engine& engine, SdkOptions options = {});
    ~Sdks() override;
    Sdks(const Sdks&) = delete;
    Sdks& operator=(const Sdks&) = delete;
    // The stand-ins of the current engine context; none when it runs without them.
    static Sdks* Current();

    AdsMediation& Ads() { return _ads; }
    Attribution& GetAttribution() { return _attribution; }
    Analytics& GetAnalytics() { return _analytics; }
    AdvertisingId& GetAdvertisingId() { return _advertisingId; }
    const SdkOptions& Options() const { return _options; }

    static constexpr const char* AttributionFile = "attribution.jsonl";
    static constexpr const char* AnalyticsFile = "analytics.jsonl";

    void BeginFrame() override;

private:
    Engine& _engine;
    SdkOptions _options;
    AdsMediation _ads;
    Attribution _attribution;
    Analytics _analytics;
    AdvertisingId _advertisingId;
    std::unique_ptr<SdkOverlay> _overlay;
    Sdks* _previous = nullptr;
};

}  // namespace engine::sdk
