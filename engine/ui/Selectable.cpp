/*
 * Keeps a control's pressed and interactable state and, after each change, tints its graphic to
 * match; disabled wins over pressed.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    if (!value) _pressed = false;
    RefreshLook();
}

void Selectable::OnPointerDown(const Vector2&) {
    if (!_interactable) return;
    _pressed = true;
    RefreshLook();
}

// Has no interactable check, unlike the press: a release clears the state in either case.
void Selectable::OnPointerUp(const Vector2&, bool) {
    _pressed = false;
    RefreshLook();
}

void Selectable::OnDisable() {
    _pressed = false;
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* g = targetGraphic.Get();
    if (!g) g = gameObject.GetComponent<Graphic>();
    if (!g) return;
    g->SetTint(!_interactable ? colors.disabledColor : _pressed ? colors.pressedColor : colors.normalColor);
}

}  // namespace engine
