#include "game/autoplay/InputFuzz.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace game::autoplay {

InputFuzzer::InputFuzzer(engine::Input& input, std::uint64_t seed)
    : _input(input), _random(seed), _finger(input, 1000), _second(input, 500000000) {}

engine::Vector2 InputFuzzer::AnyPoint() {
    const engine::Vector2 size = _input.ScreenSize();
    // A little past the edges too: a thumb slides off the screen and touches land on its border.
    return {Uniform(-0.02f, 1.02f) * size.x, Uniform(-0.02f, 1.02f) * size.y};
}

void InputFuzzer::Begin(double now) {
    const float pick = Uniform(0.0f, 1.0f);
    if (pick < 0.35f) {
        // A tap, as often on the lower half where the buttons and the joystick are; a very short one is lifted
        // in the frame after it lands.
        _doing = Doing::Tap;
        engine::Vector2 at = AnyPoint();
        if (Uniform(0.0f, 1.0f) < 0.5f) at.y *= 0.5f;
        _finger.Down(at);
        _until = now + Uniform(0.0f, 0.3f);
        ++_taps;
    } else if (pick < 0.45f) {
        // A burst: touches that land and lift within one frame, as a palm or a quick double tap reports them.
        _doing = Doing::Rest;
        const int touches = 1 + static_cast<int>(Uniform(0.0f, 3.99f));
        for (int i = 0; i < touches; ++i) {
            _finger.Down(AnyPoint());
            if (Uniform(0.0f, 1.0f) < 0.5f) _finger.MoveTo(AnyPoint());
            _finger.Up();
        }
        _until = now + Uniform(0.0f, 0.5f);
        _taps += touches;
    } else if (pick < 0.85f) {
        _doing = Doing::Drag;
        _finger.Down(AnyPoint());
        _until = now + (Uniform(0.0f, 1.0f) < 0.3f ? Uniform(2.0f, 15.0f) : Uniform(0.1f, 2.0f));
        _nextTurn = now;
        ++_drags;
    } else {
        _doing = Doing::Rest;
        _until = now + Uniform(0.1f, 3.0f);
    }
}

void InputFuzzer::BeforeFrame(double now) {
    const float dt = static_cast<float>(std::clamp(now - _lastStep, 0.0, 0.25));
    _lastStep = now;
    if (now >= _until) {
        _finger.Up();
        _second.Up();
        Begin(now);
        return;
    }
    if (_doing != Doing::Drag) return;
    if (now >= _nextTurn) {
        const float angle = Uniform(0.0f, 6.2831853f);
        const float speed = Uniform(0.0f, 1.5f) * _input.ScreenSize().y;
        _velocity = engine::Vector2(std::cos(angle), std::sin(angle)) * speed;
        _nextTurn = now + Uniform(0.05f, 1.0f);
        // Now and then a second thumb lands or lifts while the first drags.
        if (Uniform(0.0f, 1.0f) < 0.15f) {
            if (_second.IsDown())
                _second.Up();
            else
                _second.Down(AnyPoint());
        }
    }
    const engine::Vector2 size = _input.ScreenSize();
    engine::Vector2 next = _finger.Position() + _velocity * dt;
    next.x = std::clamp(next.x, -0.05f * size.x, 1.05f * size.x);
    next.y = std::clamp(next.y, -0.05f * size.y, 1.05f * size.y);
    _finger.MoveTo(next);
}

}  // namespace game::autoplay
