#include "engine/ui/Button.h"

#include "engine/scene/Transform.h"

namespace engine {

void Button::Press() {
    if (IsInteractable() && IsActiveAndEnabled()) onClick.Raise();
}

void Button::OnPointerDown(const Vector2& position) {
    Selectable::OnPointerDown(position);
    if (IsPressed() && pressedScale != 1.0f && !_shrunk) {
        // Scale animations (pulses) may own the scale; the pressed look only multiplies what is there.
        _restScale = transform.LocalScale();
        transform.SetLocalScale(_restScale * pressedScale);
        _shrunk = true;
    }
}

void Button::OnPointerUp(const Vector2& position, bool inside) {
    const bool wasPressed = IsPressed();
    Selectable::OnPointerUp(position, inside);
    if (_shrunk) {
        const Vector3 now = transform.LocalScale();
        // Put back what the press took, unless something else rescaled the button meanwhile.
        if (glm::length(now - _restScale * pressedScale) < 1e-4f) transform.SetLocalScale(_restScale);
        _shrunk = false;
    }
    if (wasPressed && inside) Press();
}

}  // namespace engine
