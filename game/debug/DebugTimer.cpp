#include "game/debug/DebugTimer.h"

#include <fmt/format.h>

#include "engine/core/Build.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"

namespace game {

DebugTimer::DebugTimer() : developmentBuild(engine::DevelopmentBuild) {}

void DebugTimer::Start() {
    if (!developmentBuild) {
        gameObject.SetActive(false);
        return;
    }
    _totalTimeOffset = engine::PlayerPrefs::GetFloat(PLAYER_PREFS_KEY, 0.0f);
    _startedScaledTime = engine::Time::time();
    RegisterMethod("UpdateDisplay", [this] { UpdateDisplay(); });
    UpdateDisplay();
    InvokeRepeating("UpdateDisplay", UPDATE_INTERVAL, UPDATE_INTERVAL);
}

void DebugTimer::UpdateDisplay() {
    const float current = engine::Time::time() - _startedScaledTime;
    const float total = _totalTimeOffset + current;
    // The text shows whole seconds: it is built again only when one of them turns, not ten times a second.
    engine::Text* text = timeText.Get();
    const auto currentShown = static_cast<long>(current), totalShown = static_cast<long>(total);
    if (text && (text != _shownOn.Get() || currentShown != _currentShown || totalShown != _totalShown)) {
        text->SetText("Current: " + FormatTime(current) + "\nTotal: " + FormatTime(total));
        _shownOn = engine::Ref<engine::Text>(text);
        _currentShown = currentShown;
        _totalShown = totalShown;
    }
    // A store that cannot write has said so once already; ten times a second would bury the log.
    static const std::string key = PLAYER_PREFS_KEY;
    engine::PlayerPrefs::SetFloat(key, total);
}

std::string DebugTimer::FormatTime(float seconds) {
    const long s = static_cast<long>(seconds);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

void DebugTimer::Show() {
    if (overlay) overlay->SetEnabled(true);
    if (timeText) timeText->SetEnabled(true);
}

void DebugTimer::Hide() {
    if (overlay) overlay->SetEnabled(false);
    if (timeText) timeText->SetEnabled(false);
}

void DebugTimer::Reset() {
    engine::PlayerPrefs::Delete(PLAYER_PREFS_KEY);
    _totalTimeOffset = 0.0f;
    _startedScaledTime = engine::Time::time();
}

}  // namespace game
