// A timeline of pointer, key and stick events for headless runs and tests; positions in viewport units.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key { W, A, S, D, Up, Down, Left, Right, Count };

struct InputScriptEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Stick };
    float time = 0.0f;  // seconds of unscaled time after the script was started
    Kind kind = Kind::PointerMove;
    Vector2 value{0.0f};      // viewport position (pointer, touch) or stick deflection
    std::int64_t finger = 0;  // touches
    Key key = Key::W;
};

// Events are kept in time order (equal times keep the order they were added in).
class InputScript {
public:
    InputScript& Press(float time, Vector2 viewport);
    InputScript& MoveTo(float time, Vector2 viewport);
    InputScript& Release(float time);
    // Presses at `from` and moves to `to` over `seconds` in steps of 1/60 s; the pointer stays down.
    InputScript& Drag(float time, Vector2 from, Vector2 to, float seconds);
    InputScript& TouchDown(float time, std::int64_t finger, Vector2 viewport);
    InputScript& TouchMove(float time, std::int64_t finger, Vector2 viewport);
    InputScript& TouchUp(float time, std::int64_t finger);
    InputScript& KeyDown(float time, Key key);
    InputScript& KeyUp(float time, Key key);
    InputScript& Stick(float time, Vector2 deflection);

    const std::vector<InputScriptEvent>& Events() const { return _events; }
    float EndTime() const { return _events.empty() ? 0.0f : _events.back().time; }

private:
    InputScript& Add(InputScriptEvent e);
    std::vector<InputScriptEvent> _events;
};

}  // namespace engine
