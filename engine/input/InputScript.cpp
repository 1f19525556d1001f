/*
 * Builds a script by chained calls: each public method turns its arguments into events and hands
 * them to Add, which keeps the list sorted, so calls may come in any order of time.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>

namespace engine {

using Kind = InputScriptEvent::Kind;

InputScript& InputScript::Add(InputScriptEvent e) {
    // The search lands after events of equal time, so a Press and a MoveTo both at 1.0 play in the
    // order they were added.
    auto at = std::upper_bound(_events.begin(), _events.end(), e.time,
                               [](float t, const InputScriptEvent& x) { return t < x.time; });
    _events.insert(at, e);
    return *this;
}

InputScript& InputScript::Press(float time, Vector2 viewport) {
    return Add({time, Kind::PointerDown, viewport});
}
InputScript& InputScript::MoveTo(float time, Vector2 viewport) {
    return Add({time, Kind::PointerMove, viewport});
}
InputScript& InputScript::Release(float time) {
    return Add({time, Kind::PointerUp, {}});
}

InputScript& InputScript::Drag(float time, Vector2 from, Vector2 to, float seconds) {
    Press(time, from);
    // A drag of 0.25 s makes 15 moves. Zero seconds still makes one, so the division below is
    // never by zero, and the last move has f = 1, which is `to`.
    const int steps = std::max(1, static_cast<int>(std::ceil(seconds * 60.0f)));
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        MoveTo(time + seconds * f, from + (to - from) * f);
    }
    return *this;
}

InputScript& InputScript::TouchDown(float time, std::int64_t finger, Vector2 viewport) {
    return Add({time, Kind::TouchDown, viewport, finger});
}
InputScript& InputScript::TouchMove(float time, std::int64_t finger, Vector2 viewport) {
    return Add({time, Kind::TouchMove, viewport, finger});
}
InputScript& InputScript::TouchUp(float time, std::int64_t finger) {
    return Add({time, Kind::TouchUp, {}, finger});
}
InputScript& InputScript::KeyDown(float time, Key key) {
    return Add({time, Kind::KeyDown, {}, 0, key});
}
InputScript& InputScript::KeyUp(float time, Key key) {
    return Add({time, Kind::KeyUp, {}, 0, key});
}
InputScript& InputScript::Stick(float time, Vector2 deflection) {
    return Add({time, Kind::Stick, deflection});
}

}  // namespace engine
