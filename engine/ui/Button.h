// A pressable control: raises onClick when the pointer goes down and up on it while it is interactable.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
    ENGINE_COMPONENT(Button, Selectable)
public:
    Event<> onClick;
    // Below 1 the pressed look also shrinks the button (0.95 is the usual touch feel).
    float pressedScale = 1.0f;

    // Clicks the button as the pointer would (does nothing when it is not interactable).
    void Press();

    void OnPointerDown(const Vector2& position) override;
    void OnPointerUp(const Vector2& position, bool inside) override;

private:
    Vector3 _restScale{1.0f};
    bool _shrunk = false;
};

}  // namespace engine
