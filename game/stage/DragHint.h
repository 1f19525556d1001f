// The finger that shows a new player how to steer: it presses, drags toward `direction` and lifts, over and
// over, until the player has made a drag of their own.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace game {

class DragHint : public engine::Component {
    ENGINE_COMPONENT(DragHint, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::RectTransform> finger;     // moved along the drag
    engine::Ref<engine::RectTransform> touchSpot;  // where the drag began, shown while the finger is down
    engine::Vector2 direction{-0.6f, 0.8f};        // canvas units, normalised on use
    float distance = 150.0f;                       // canvas units the finger travels
    float period = 1.6f;                           // s of one press, drag and lift
    float dragThreshold = 30.0f;                   // pixels the player's pointer must travel to count as a drag

    bool PlayerHasDragged() const { return _playerDragged; }

    void OnEnable() override;
    void Update() override;

private:
    float _phase = 0.0f;
    bool _pressed = false;
    engine::Vector2 _pressPosition{0.0f};
    bool _playerDragged = false;
};

}  // namespace game
