#include "engine/time/Time.h"

#include <chrono>

#include "engine/core/Log.h"

namespace engine {

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
Time::Clock& ClockFn() {
    static Time::Clock clock = SteadySeconds;
    return clock;
}
}  // namespace

double Time::realtimeSinceStartup() { return ClockFn()() - _clockOrigin; }

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) {
        Log::Warning("Time scale {} refused: it must be 0 or more", scale);
        return;
    }
    _timeScale = scale;
}

void Time::Reset() {
    _time = _unscaledTime = _fixedTime = 0.0;
    _deltaTime = _unscaledDeltaTime = 0.0f;
    _fixedDeltaTime = 0.02f;
    _timeScale = 1.0f;
    _frameCount = 0;
    _inFixedStep = false;
    _clockOrigin = ClockFn()();
}

void Time::SetClock(Clock clock) {
    ClockFn() = clock ? std::move(clock) : Clock(SteadySeconds);
    _clockOrigin = ClockFn()();
}

void Time::BeginFrame(float unscaledDelta) {
    _unscaledDeltaTime = unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _unscaledTime += unscaledDelta;
    _time += static_cast<double>(_deltaTime);
    ++_frameCount;
}

void Time::BeginFixedStep() {
    _inFixedStep = true;
    _fixedTime += static_cast<double>(_fixedDeltaTime);
}

void Time::EndFixedStep() { _inFixedStep = false; }

}  // namespace engine
