#include "game/player/Joystick.h"

#include "engine/input/Input.h"

namespace game {

using engine::Vector2;

void Joystick::Start() {
    SetVisible(false);
}

// The joystick's rectangle is the screen, so its size is the screen's at the time of the call.
Vector2 Joystick::RectSize() const {
    return engine::Input::ScreenSize();
}

void Joystick::SetVisible(bool isVisible) {
    if (_visible == isVisible) return;
    _visible = isVisible;
    Changed();
}

void Joystick::SetOuterPosition(Vector2 viewport) {
    const Vector2 size = RectSize();
    _outer = Vector2((viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y);
    Changed();
}

void Joystick::SetInnerPosition(Vector2 vector) {
    const Vector2 inner(outerSize.x * vector.x * 0.5f, outerSize.y * vector.y * 0.5f);
    if (inner == _inner) return;
    _inner = inner;
    Changed();
}

Vector2 Joystick::RingScreenPosition() const {
    return _outer + RectSize() * 0.5f;
}

void Joystick::Changed() {
    if (onChanged) onChanged(*this);
}

}  // namespace game
