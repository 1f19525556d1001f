/*
 * Advances the context's clocks: BeginFrame adds one frame's delta to both the scaled and unscaled
 * time, the fixed-step pair brackets each physics step, and the replaceable real clock is read
 * relative to its own origin.
 */
#include "engine/time/Time.h"

#include <chrono>

#include "engine/core/Log.h"

namespace engine {

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TimeState::TimeState() : clock(SteadySeconds), clockOrigin(SteadySeconds()) {}

double Time::realtimeSinceStartup() {
    const TimeState& s = S();
    return s.clock() - s.clockOrigin;
}

void Time::SetTimeScale(float scale) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(scale >= 0.0f)) {
        Log::Warning("Time scale {} refused: it must be 0 or more", scale);
        return;
    }
    S().timeScale = scale;
}

void Time::SetClock(Clock clock) {
    TimeState& s = S();
    s.clock = clock ? std::move(clock) : Clock(SteadySeconds);
    // Taking the origin again makes realtimeSinceStartup restart near zero.
    s.clockOrigin = s.clock();
}

void Time::BeginFrame(float unscaledDelta) {
    TimeState& s = S();
    s.unscaledDeltaTime = unscaledDelta;
    s.deltaTime = unscaledDelta * s.timeScale;
    s.unscaledTime += unscaledDelta;
    s.time += static_cast<double>(s.deltaTime);
    ++s.frameCount;
}

void Time::BeginFixedStep() {
    TimeState& s = S();
    s.inFixedStep = true;
    s.fixedTime += static_cast<double>(s.fixedDeltaTime);
}

void Time::EndFixedStep() {
    S().inFixedStep = false;
}

}  // namespace engine
