// Draws the joystick: its ring where the drag started and its knob toward the drag, only while dragging.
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

    void LateUpdate() override;
};

}  // namespace game
