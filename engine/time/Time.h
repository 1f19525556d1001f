// Game time: scaled time since start, frame and fixed deltas, the time scale, and an injectable real clock.
#pragma once

#include <functional>

namespace engine {

class Time {
public:
    using Clock = std::function<double()>;  // seconds, monotonic

    // --- Read by game code (seconds)
    static float time() { return static_cast<float>(_time); }
    static double timeAsDouble() { return _time; }
    // Inside FixedUpdate and physics callbacks this is the fixed step, as engines do. The time scale is
    // already in how often fixed steps come, so it must not shorten each step as well.
    static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    static double unscaledTimeAsDouble() { return _unscaledTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(_fixedTime); }
    static float timeScale() { return _timeScale; }
    static long frameCount() { return _frameCount; }
    static bool inFixedTimeStep() { return _inFixedStep; }
    // From the injected clock; independent of frames and time scale.
    static double realtimeSinceStartup();

    static void SetTimeScale(float scale);  // 0 pauses game time; negative values are refused

    // --- Driven by the Engine
    static void Reset();
    static void SetClock(Clock clock);
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();

    // Marks a physics callback that has to run outside the fixed loop (the trigger exits of a collider
    // destroyed between steps), so it sees the same Time as every other trigger callback. Fixed time
    // does not advance.
    class FixedStepScope {
    public:
        FixedStepScope() : _was(_inFixedStep) { _inFixedStep = true; }
        ~FixedStepScope() { _inFixedStep = _was; }
        FixedStepScope(const FixedStepScope&) = delete;
        FixedStepScope& operator=(const FixedStepScope&) = delete;

    private:
        bool _was;
    };

private:
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _fixedTime = 0.0;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _timeScale = 1.0f;
    static inline long _frameCount = 0;
    static inline bool _inFixedStep = false;
    static inline double _clockOrigin = 0.0;
};

}  // namespace engine
