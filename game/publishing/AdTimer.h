// Shows an interstitial ad each time a configured amount of play time has passed.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class AdTimer : public engine::Component {
    ENGINE_COMPONENT(AdTimer, engine::Component)
public:
    // --- Configuration
    float interval = 60.0f;  // seconds of play between two timed interstitials
    bool autoPlay = true;
    bool enabledInEditor = false;
    bool enabledInDevelopmentBuild = true;

    bool IsReady() const { return interval <= _time; }
    void ResetTimer() { _time = 0.0f; }
    void ResumeTimer() { _update = true; }
    void PauseTimer() { _update = false; }
    float Time() const { return _time; }

    void Update() override;

private:
    bool _update = true;
    float _time = 0.0f;  // play time since the last show or reset, seconds
};

}  // namespace game
