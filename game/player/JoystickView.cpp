/*
 * Once a frame, copies the joystick's state onto the ring and knob images and fades both as the
 * player comes near them. LateUpdate converts the joystick's input pixels to canvas units for
 * placement, then to screen pixels to measure the distance to the player. AlphaShare turns that
 * distance into a share, and Fade applies it. Start looks up the player when no target was set.
 */
#include "game/player/JoystickView.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace game {

void JoystickView::Start() {
    if (keepVisible) return;
    if (engine::GameObject* player = GetScene().FindWithTag("Player")) keepVisible = &player->transform;
}

float JoystickView::AlphaShare(float pixels, float radius) const {
    if (radius <= 0.0f) return 1.0f;
    // With a radius of 120, the share is overAlpha up to 60 pixels and 1 from 240 on; at 150, t is
    // 0.5 and the result lies halfway between them.
    const float t = std::clamp((pixels - radius * 0.5f) / (radius * 1.5f), 0.0f, 1.0f);
    return overAlpha + (1.0f - overAlpha) * t * t * (3.0f - 2.0f * t);
}

void JoystickView::Fade(float share) {
    auto apply = [share](engine::RectTransform* r, float& built) {
        if (!r) return;
        auto* image = r->gameObject.GetComponent<engine::Image>();
        if (!image) return;
        // A negative value means the image's own alpha has not been read yet; it is kept once, so
        // shares do not multiply an already faded alpha.
        if (built < 0.0f) built = image->color.a;
        image->color.a = built * share;
    };
    apply(ring.Get(), _ringAlpha);
    apply(knob.Get(), _knobAlpha);
}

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
    // An input 1000 wide on a 2000 wide screen with a canvas factor of 2 gives 2000 / 1000 / 2 =
    // 1.
    const engine::Vector2 scale(in.x > 0.0f ? static_cast<float>(engine::Screen::width()) / in.x / perUnit : 1.0f,
                                in.y > 0.0f ? static_cast<float>(engine::Screen::height()) / in.y / perUnit : 1.0f);
    r->sizeDelta = stick->outerSize;
    r->anchoredPosition = stick->OuterAnchoredPosition() * scale;
    if (engine::RectTransform* k = knob.Get()) k->anchoredPosition = stick->InnerAnchoredPosition();

    // The player's middle against the ring, both in screen pixels.
    float share = 1.0f;
    const engine::Camera* cam = engine::Camera::Main();
    if (const engine::Transform* target = keepVisible.Get(); target && cam) {
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        const engine::Vector3 p = cam->WorldToScreenPoint(target->Position() + engine::Vector3{0.0f, 0.7f, 0.0f}, w, h);
        // Multiplying by perUnit undoes the canvas division, leaving screen pixels per input
        // pixel.
        const engine::Vector2 toScreen = scale * perUnit;
        const engine::Vector2 ringAt = stick->RingScreenPosition() * toScreen;
        const engine::Vector2 knobAt = stick->KnobScreenPosition() * toScreen;
        const float radius = stick->outerSize.x * 0.5f * toScreen.x;
        const engine::Vector2 player(p.x, p.y);
        share = AlphaShare(std::min(glm::length(ringAt - player), glm::length(knobAt - player)), radius);
    }
    Fade(share);
}

}  // namespace game
