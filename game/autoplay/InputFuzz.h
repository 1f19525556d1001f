// Random thumbs on the screen, from a seed: taps, bursts of touches that land and lift within one frame, short
// and long drags that turn as they go, now and then a second finger, and pauses. They arrive through the engine's input
// as a person's touches do, so the joystick, the panels' buttons and everything behind them see a touch; the same seed
// gives the same touches.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.h"
#include "game/autoplay/VirtualFinger.h"

namespace engine {
class Input;
}

namespace game::autoplay {

class InputFuzzer {
public:
    InputFuzzer(engine::Input& input, std::uint64_t seed);

    // Before each frame's input is sampled, with the frame's game time.
    void BeforeFrame(double now);

    long Taps() const { return _taps; }
    long Drags() const { return _drags; }

private:
    enum class Doing { Rest, Tap, Drag };
    void Begin(double now);
    engine::Vector2 AnyPoint();
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_random); }

    engine::Input& _input;
    std::mt19937_64 _random;
    VirtualFinger _finger, _second;
    Doing _doing = Doing::Rest;
    double _until = 0.0;
    engine::Vector2 _velocity{0.0f};  // pixels a second
    double _nextTurn = 0.0;
    double _lastStep = 0.0;
    long _taps = 0, _drags = 0;
};

}  // namespace game::autoplay
