// The attribution SDK's stand-in: started with an app token, an environment and a log level; events by token,
// appended as JSON lines to a file in the data directory.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/sdk/JsonLines.h"

namespace engine::sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };

struct AttributionConfig {
    std::string appToken;  // secret: never logged or written anywhere
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
};

class Attribution {
public:
    explicit Attribution(JsonLines record = JsonLines()) : _record(std::move(record)) {}

    void Start(const AttributionConfig& config);
    bool IsStarted() const { return _started; }
    AttributionEnvironment Environment() const { return _config.environment; }
    AttributionLogLevel LogLevel() const { return _config.logLevel; }
    bool SuppressLogLevelAllowed() const { return _config.allowSuppressLogLevel; }

    // Event tokens are six lowercase letters or digits; others are refused as the real SDK refuses them.
    void TrackEvent(const std::string& eventToken);
    // Every token accepted, in order (tests look here; the file holds the same).
    const std::vector<std::string>& TrackedEvents() const { return _tracked; }

    static const char* EnvironmentName(AttributionEnvironment environment);
    static const char* LogLevelName(AttributionLogLevel level);

private:
    bool Logs(AttributionLogLevel level) const;

    JsonLines _record;
    AttributionConfig _config;
    bool _started = false;
    std::vector<std::string> _tracked;
};

}  // namespace engine::sdk
