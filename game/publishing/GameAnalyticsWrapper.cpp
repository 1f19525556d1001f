/*
 * Forwards progress and design events to the analytics SDK, holding them back until the start. The
 * Track calls wrap their arguments in an event object and pass it to Send, which tracks it or
 * queues it. Initialize sets up the SDK, empties the queue and only then opens the direct path.
 * The queue and the flag live in PublishingState, so this class holds no state of its own.
 */
#include "game/publishing/GameAnalyticsWrapper.h"

#include <memory>

#include "engine/platform/sdk/Sdks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/publishing/GameAnalyticsEvent.h"
#include "game/publishing/PublishingState.h"

namespace game {

namespace {

// Takes ownership: a tracked event is destroyed on return, a queued one lives until Initialize
// drains it.
void Send(std::unique_ptr<GameAnalyticsEvent> event) {
    PublishingState& state = PublishingState::Current();
    if (state.analyticsInitialized) {
        event->Track();
    } else {
        state.queuedEvents.push_back(std::move(event));
    }
}

engine::sdk::Analytics* Sdk() {
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    return sdks ? &sdks->GetAnalytics() : nullptr;
}

}  // namespace

void ProgressEvent::Track() {
    engine::sdk::Analytics* sdk = Sdk();
    // Without an SDK the event is dropped, not queued again.
    if (!sdk) return;
    // Tests whether a score was given, not its value, so a score of 0 is still sent.
    if (score) {
        sdk->AddProgressionEvent(status, progress, *score);
    } else {
        sdk->AddProgressionEvent(status, progress);
    }
}

void DesignEvent::Track() {
    engine::sdk::Analytics* sdk = Sdk();
    if (!sdk) return;
    if (eventValue) {
        sdk->AddDesignEvent(eventName, *eventValue);
    } else {
        sdk->AddDesignEvent(eventName);
    }
}

void GameAnalyticsWrapper::TrackProgressEvent(engine::sdk::ProgressionStatus status, const std::string& progress,
                                              std::optional<int> score) {
    Send(std::make_unique<ProgressEvent>(status, progress, score));
}

void GameAnalyticsWrapper::TrackDesignEvent(const std::string& eventName, std::optional<float> eventValue) {
    Send(std::make_unique<DesignEvent>(eventName, eventValue));
}

void GameAnalyticsWrapper::Initialize() {
    InstantiateGameAnalytics();
    PublishingState& state = PublishingState::Current();
    while (!state.queuedEvents.empty()) {
        // Moved out before the pop, which destroys the queue's element. Taking from the front
        // while Send adds at the back keeps the oldest first.
        std::unique_ptr<GameAnalyticsEvent> event = std::move(state.queuedEvents.front());
        state.queuedEvents.pop_front();
        event->Track();
    }
    // Set last, so an event sent while the queue drains joins its end and does not overtake older
    // ones.
    state.analyticsInitialized = true;
}

void GameAnalyticsWrapper::InstantiateGameAnalytics() {
    engine::Scene* scene = engine::Scene::Current();
    engine::sdk::Analytics* sdk = Sdk();
    if (!scene || !sdk) return;
    using engine::sdk::AnalyticsObject;
    if (AnalyticsObject* existing = scene->FindObjectOfType<AnalyticsObject>()) {
        // An object already in the scene is reused under the required name, so no second one is
        // created.
        existing->gameObject.SetName(AnalyticsObject::RequiredName);
    } else {
        engine::GameObject& object = scene->CreateGameObject(AnalyticsObject::RequiredName);
        object.AddComponent<AnalyticsObject>();
        object.SetActive(true);
    }
    sdk->Initialize();
}

std::size_t GameAnalyticsWrapper::QueuedCount() {
    return PublishingState::Current().queuedEvents.size();
}
bool GameAnalyticsWrapper::IsInitialized() {
    return PublishingState::Current().analyticsInitialized;
}

}  // namespace game
