/*
 * Turns analytics calls into records once a scene check has passed. Initialize looks for the SDK's
 * component in the current scene and sets the flag that Ready tests. The public Add methods funnel
 * into Progression or Design, which keep an accepted event in memory and then append it as a JSON
 * line. Initialisation has to come first, because earlier events are dropped, not queued.
 */
#include "engine/platform/sdk/Analytics.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine::sdk {

namespace {
const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
        case ProgressionStatus::Undefined:
            break;
    }
    return "Undefined";
}
}  // namespace

void AnalyticsObject::Awake() {
    // The SDK's object outlives stage changes, as the SDK keeps it.
    if (!transform.Parent()) gameObject.DontDestroyOnLoad();
}

// A failed attempt leaves the flag unset, so a later call can still succeed; after success further
// calls do nothing and add no second line to the record.
void Analytics::Initialize() {
    if (_initialized) return;
    Scene* scene = Scene::Current();
    AnalyticsObject* object = scene ? scene->FindObjectOfType<AnalyticsObject>() : nullptr;
    if (!object || object->gameObject.Name() != AnalyticsObject::RequiredName) {
        Log::Warning("GameAnalytics: no active object named {} with the SDK's component; not initialised",
                     AnalyticsObject::RequiredName);
        return;
    }
    // Missing keys only cause a warning: initialisation goes on, and the record tells whether both
    // keys were set without holding either.
    if (_settings.gameKey.empty() || _settings.secretKey.empty())
        Log::Warning("GameAnalytics: the game key or the secret key of this platform is not set");
    _initialized = true;
    nlohmann::ordered_json fields;
    fields["keysSet"] = !_settings.gameKey.empty() && !_settings.secretKey.empty();
    _record.Append(Time::unscaledTimeAsDouble(), "initialize", fields);
}

// The caller's text carries its own article, giving "a design event before initialisation is
// dropped".
bool Analytics::Ready(const char* what) const {
    if (_initialized) return true;
    Log::Warning("GameAnalytics: {} event before initialisation is dropped", what);
    return false;
}

void Analytics::Progression(ProgressionStatus status, const std::string& progress, std::optional<int> score) {
    if (!Ready("a progression")) return;
    _sent.push_back({"progression", status, progress, score, std::nullopt});
    nlohmann::ordered_json fields;
    fields["status"] = StatusName(status);
    fields["progress"] = progress;
    // An absent score leaves the field out, so a score of 0 stays distinct from no score.
    if (score) fields["score"] = *score;
    _record.Append(Time::unscaledTimeAsDouble(), "progression", fields);
}

void Analytics::Design(const std::string& eventName, std::optional<float> value) {
    if (!Ready("a design")) return;
    _sent.push_back({"design", ProgressionStatus::Undefined, eventName, std::nullopt, value});
    nlohmann::ordered_json fields;
    fields["eventName"] = eventName;
    if (value) fields["value"] = *value;
    _record.Append(Time::unscaledTimeAsDouble(), "design", fields);
}

void Analytics::AddProgressionEvent(ProgressionStatus status, const std::string& progress) {
    Progression(status, progress, std::nullopt);
}
void Analytics::AddProgressionEvent(ProgressionStatus status, const std::string& progress, int score) {
    Progression(status, progress, score);
}
void Analytics::AddDesignEvent(const std::string& eventName) {
    Design(eventName, std::nullopt);
}
void Analytics::AddDesignEvent(const std::string& eventName, float value) {
    Design(eventName, value);
}

}  // namespace engine::sdk
