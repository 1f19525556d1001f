/*
 * Records the start of attribution and the event tokens passed to it, while a log threshold
 * decides which messages reach the log. Start stores the configuration once, and Logs reads the
 * threshold from it for the other methods. TrackEvent checks the token's form, then keeps it in
 * memory and appends it to the file.
 */
#include "engine/platform/sdk/Attribution.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine::sdk {

const char* Attribution::EnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* Attribution::LogLevelName(AttributionLogLevel level) {
    switch (level) {
        case AttributionLogLevel::Verbose:
            return "verbose";
        case AttributionLogLevel::Debug:
            return "debug";
        case AttributionLogLevel::Info:
            return "info";
        case AttributionLogLevel::Warn:
            return "warn";
        case AttributionLogLevel::Error:
            return "error";
        case AttributionLogLevel::Assert:
            return "assert";
        case AttributionLogLevel::Suppress:
            return "suppress";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

bool Attribution::Logs(AttributionLogLevel level) const {
    AttributionLogLevel threshold = _config.logLevel;
    // Without the allowance the SDK will not go fully quiet: suppress acts as assert.
    if (threshold == AttributionLogLevel::Suppress && !_config.allowSuppressLogLevel)
        threshold = AttributionLogLevel::Assert;
    // With a Warn threshold (4), Error (5) passes and Info (3) does not. The second test keeps an
    // allowed Suppress silent even for a message of level Suppress, which the comparison alone
    // would let through.
    return static_cast<int>(level) >= static_cast<int>(threshold) && threshold != AttributionLogLevel::Suppress;
}

void Attribution::Start(const AttributionConfig& config) {
    if (_started) {
        if (Logs(AttributionLogLevel::Warn)) Log::Warning("Attribution: already started; the second start is ignored");
        return;
    }
    // Stored before the first Logs call below, so the new threshold already governs the start
    // message.
    _config = config;
    _started = true;
    if (Logs(AttributionLogLevel::Info))
        Log::Info("Attribution: started in the {} environment", EnvironmentName(config.environment));
    nlohmann::ordered_json fields;
    fields["environment"] = EnvironmentName(config.environment);
    fields["logLevel"] = LogLevelName(config.logLevel);
    fields["appTokenSet"] = !config.appToken.empty();
    _record.Append(Time::unscaledTimeAsDouble(), "start", fields);
}

// Start is not required: an earlier event is kept too, its line marked as not started, and logging
// then follows the default Info threshold. For example "abc123" is accepted, while "ABC123" and
// "abc12" are refused and leave no record.
void Attribution::TrackEvent(const std::string& eventToken) {
    const bool wellFormed =
        eventToken.size() == 6 && std::all_of(eventToken.begin(), eventToken.end(), [](char c) {
            // The cast matters because these functions are undefined for negative values, which a
            // plain char can hold for non-ASCII bytes.
            return std::isdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c));
        });
    if (!wellFormed) {
        if (Logs(AttributionLogLevel::Error)) Log::Error("Attribution: malformed event token \"{}\"", eventToken);
        return;
    }
    _tracked.push_back(eventToken);
    if (Logs(AttributionLogLevel::Info)) Log::Info("Attribution: event {}", eventToken);
    nlohmann::ordered_json fields;
    fields["token"] = eventToken;
    fields["started"] = _started;
    _record.Append(Time::unscaledTimeAsDouble(), "event", fields);
}

}  // namespace engine::sdk
