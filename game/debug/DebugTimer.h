// The development build's play timer: this session's and the accumulated play time over the game, saved
// every tenth of a second of game time so a tester's total survives crashes and restarts.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class DebugTimer : public engine::Component {
    ENGINE_COMPONENT(DebugTimer, engine::Component)
public:
    static constexpr const char* PLAYER_PREFS_KEY = "DebugTimer__TotalTime";  // float seconds
    static constexpr float UPDATE_INTERVAL = 0.1f;                            // s of game time

    // --- Scene configuration
    engine::Ref<engine::Image> overlay;
    engine::Ref<engine::Text> timeText;
    bool developmentBuild;  // the build's flag; the timer removes itself in other builds

    DebugTimer();

    // The overlay and its text on or off; the timer keeps running and saving either way.
    void Show();
    void Hide();
    // Forgets the accumulated total and starts this session's count again.
    void Reset();
    void UpdateDisplay();
    // "H:MM:SS" of whole seconds, truncated: 3725.6 s is "1:02:05".
    static std::string FormatTime(float seconds);

    void Start() override;

private:
    float _startedScaledTime = 0.0f;
    float _totalTimeOffset = 0.0f;
    // What the text shows, in whole seconds, and on which label.
    engine::Ref<engine::Text> _shownOn;
    long _currentShown = -1, _totalShown = -1;
};

}  // namespace game
