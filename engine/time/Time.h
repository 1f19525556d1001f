// Game time: scaled time since start, frame and fixed deltas, the time scale, and an injectable real clock.
#pragma once

#include <functional>

#include "engine/core/EngineContext.h"

namespace engine {

// What Time reads; one per engine context (a fresh context starts at zero with the steady clock).
struct TimeState {
    TimeState();
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    long frameCount = 0;
    bool inFixedStep = false;
    std::function<double()> clock;  // seconds, monotonic
    double clockOrigin = 0.0;
};

class Time {
public:
    using Clock = std::function<double()>;  // seconds, monotonic

    // --- Read by game code (seconds)
    static float time() { return static_cast<float>(S().time); }
    static double timeAsDouble() { return S().time; }
    // Inside FixedUpdate and physics callbacks this is the fixed step, as engines do. The time scale is
    // already in how often fixed steps come, so it must not shorten each step as well.
    static float deltaTime() {
        const TimeState& s = S();
        return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
    }
    static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
    static double unscaledTimeAsDouble() { return S().unscaledTime; }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float fixedDeltaTime() { return S().fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(S().fixedTime); }
    static float timeScale() { return S().timeScale; }
    static long frameCount() { return S().frameCount; }
    static bool inFixedTimeStep() { return S().inFixedStep; }
    // From the injected clock; independent of frames and time scale.
    static double realtimeSinceStartup();

    static void SetTimeScale(float scale);  // 0 pauses game time; negative values are refused

    // --- Driven by the Engine
    static void SetClock(Clock clock);
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();

    // Marks a physics callback that has to run outside the fixed loop (the trigger exits of a collider
    // destroyed between steps), so it sees the same Time as every other trigger callback. Fixed time
    // does not advance.
    class FixedStepScope {
    public:
        FixedStepScope() : _state(S()), _was(_state.inFixedStep) { _state.inFixedStep = true; }
        ~FixedStepScope() { _state.inFixedStep = _was; }
        FixedStepScope(const FixedStepScope&) = delete;
        FixedStepScope& operator=(const FixedStepScope&) = delete;

    private:
        TimeState& _state;
        bool _was;
    };

private:
    static TimeState& S() { return *EngineContext::Get().time; }
};

}  // namespace engine
