// Draws the joystick: its ring where the drag started and its knob toward the drag, only while dragging.
// A drag that starts on the player fades both, so the character stays visible under the thumb's ring.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Joystick.h"

namespace game {

class JoystickView : public engine::Component {
    ENGINE_COMPONENT(JoystickView, engine::Component)
public:
    // --- Scene configuration: the ring is centred in a screen-wide rectangle, the knob is the ring's child.
    engine::Ref<Joystick> joystick;
    engine::Ref<engine::RectTransform> ring;
    engine::Ref<engine::RectTransform> knob;
    // What the joystick must not hide (the player, looked up by its tag when not set) and how faint the
    // ring and knob get right over it, as a share of their own alpha.
    engine::Ref<engine::Transform> keepVisible;
    float overAlpha = 0.35f;

    // How much of their alpha the ring and knob keep with the ring centred `pixels` from the player's
    // middle on screen, for a ring of `radius` pixels: overAlpha on it, all of it a ring's width away.
    float AlphaShare(float pixels, float radius) const;

    void Start() override;
    void LateUpdate() override;

private:
    void Fade(float share);
    float _ringAlpha = -1.0f, _knobAlpha = -1.0f;  // as built, read on first use
};

}  // namespace game
