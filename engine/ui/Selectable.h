// Base of the UI controls the pointer works (buttons, sliders, dropdowns): interactable, tinted looks.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Vector4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vector4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
    ENGINE_COMPONENT(Selectable, Component)
public:
    ColorBlock colors;
    // The graphic that shows the pressed and disabled looks; the object's own graphic when not set.
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool value);
    bool IsPressed() const { return _pressed; }

    // --- Called by the UI system with screen pixels
    virtual void OnPointerDown(const Vector2& position);
    virtual void OnPointerDrag(const Vector2& position) { (void)position; }
    // `inside`: released over this control (a click, for buttons).
    virtual void OnPointerUp(const Vector2& position, bool inside);

    void OnEnable() override { RefreshLook(); }
    void OnDisable() override;

protected:
    void RefreshLook();

private:
    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace engine
