// How the carried stack is drawn: each item pops in with a squash when it lands in its slot, and the whole
// column sways behind the player's turns and stops, the higher levels more. Only the items' "Look" children
// move: the stack's layout (the items' own transforms) stays exactly where the player puts it.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/player/Player.h"

namespace game {

class StackLooks : public engine::Component {
    ENGINE_COMPONENT(StackLooks, engine::Component)
public:
    engine::Ref<Player> player;
    float squashSeconds = 0.28f;
    float squashAmount = 0.35f;   // how much flatter an item lands, as a share of its height
    float swayPerLevel = 0.035f;  // metres of lean per level and per m/s² of the player's push
    float maxLean = 0.12f;        // metres at the first level: a lean, never a fall
    float stiffness = 60.0f;      // of the spring the sway swings on, 1/s²
    float damping = 7.0f;         // 1/s

    // The child that carries an item's look, or none.
    static engine::Transform* LookOf(engine::Transform& item);
    engine::Vector3 Lean() const { return _lean; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Tracked {
        engine::Ref<engine::Transform> item;
        engine::Ref<engine::Transform> look;
        float landedAt = -1.0f;  // game time it landed in its slot; < 0 while on the way
        bool seen = false;
    };
    std::vector<Tracked> _tracked;
    engine::Vector3 _lastPosition{0.0f}, _lastVelocity{0.0f};
    engine::Vector3 _lean{0.0f}, _leanSpeed{0.0f};
    bool _hasLast = false;
};

// Lifts an object's "Look" child along an arc while the object flies into the player's hands (money from
// the cashier, linen from a shelf). The flight itself, its path on the floor and its timing, stay the
// tween's; only the drawn height rises and falls.
class FlightArc : public engine::Component {
    ENGINE_COMPONENT(FlightArc, engine::Component)
public:
    float seconds = 0.2f;  // the flight's length
    float height = 0.8f;   // metres at the top of the arc

    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> _parent;
    bool _known = false;
    float _startedAt = -1.0f;
};

}  // namespace game
