#include "game/player/JoystickView.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game {

// Read once a frame rather than through onChanged, which belongs to whoever else wants to listen.
void JoystickView::LateUpdate() {
    const Joystick* stick = joystick.Get();
    engine::RectTransform* r = ring.Get();
    if (!stick || !r) return;
    const bool shown = stick->IsVisible();
    if (r->gameObject.ActiveSelf() != shown) r->gameObject.SetActive(shown);
    if (!shown) return;
    // The joystick measures in the input's pixels, the screen may have more of them (high-DPI screens), and
    // a scaled canvas lays out in units of its reference screen.
    const engine::Vector2 in = engine::Input::ScreenSize();
    const engine::Canvas* canvas = r->GetCanvas();
    const float perUnit = canvas ? canvas->ScaleFactor() : 1.0f;
    const engine::Vector2 scale(in.x > 0.0f ? static_cast<float>(engine::Screen::width()) / in.x / perUnit : 1.0f,
                                in.y > 0.0f ? static_cast<float>(engine::Screen::height()) / in.y / perUnit : 1.0f);
    r->sizeDelta = stick->outerSize;
    r->anchoredPosition = stick->OuterAnchoredPosition() * scale;
    if (engine::RectTransform* k = knob.Get()) k->anchoredPosition = stick->InnerAnchoredPosition();
}

}  // namespace game
