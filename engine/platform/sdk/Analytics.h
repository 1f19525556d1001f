// The game analytics SDK's stand-in: its scene object, initialisation from its own settings, and
// progression and design events appended as JSON lines to a file in the data directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sdk/JsonLines.h"
#include "engine/platform/sdk/SdkTypes.h"
#include "engine/scene/Component.h"

namespace engine::sdk {

// The SDK's object in the scene; Initialize looks for it by the name the SDK requires.
class AnalyticsObject : public Component {
    // The SDK knows its object by this name.
    ENGINE_COMPONENT_NAMED(AnalyticsObject, Component, "GameAnalytics")
public:
    static constexpr const char* RequiredName = "GameAnalytics";
    void Awake() override;
};

struct AnalyticsSettings {
    std::string gameKey;    // secret: never logged or written anywhere
    std::string secretKey;  // secret
};

class Analytics {
public:
    explicit Analytics(JsonLines record = JsonLines()) : _record(std::move(record)) {}

    // The SDK's own settings (the build puts the running platform's keys there).
    void SetSettings(AnalyticsSettings settings) { _settings = std::move(settings); }
    // Needs an active AnalyticsObject named RequiredName in the current scene.
    void Initialize();
    bool IsInitialized() const { return _initialized; }

    void AddProgressionEvent(ProgressionStatus status, const std::string& progress);
    void AddProgressionEvent(ProgressionStatus status, const std::string& progress, int score);
    void AddDesignEvent(const std::string& eventName);
    void AddDesignEvent(const std::string& eventName, float value);

    struct Sent {
        std::string kind;  // "progression" or "design"
        ProgressionStatus status = ProgressionStatus::Undefined;
        std::string name;  // the progress or the event name
        std::optional<int> score;
        std::optional<float> value;
        bool operator==(const Sent&) const = default;
    };
    const std::vector<Sent>& SentEvents() const { return _sent; }

private:
    bool Ready(const char* what) const;
    void Progression(ProgressionStatus status, const std::string& progress, std::optional<int> score);
    void Design(const std::string& eventName, std::optional<float> value);

    JsonLines _record;
    AnalyticsSettings _settings;
    bool _initialized = false;
    std::vector<Sent> _sent;
};

}  // namespace engine::sdk
