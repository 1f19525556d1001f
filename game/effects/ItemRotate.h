// Spins its object about its own axes by a fixed turn every frame (decorations, showcased items).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class ItemRotate : public engine::Component {
    ENGINE_COMPONENT(ItemRotate, engine::Component)
public:
    // Degrees per frame about the object's own x, y and z axes. Per frame, not per second: the spin is
    // as fast as the frames come, as the scenes were tuned.
    engine::Vector3 rotateVector3{0.0f, 1.0f, 0.0f};

    void Update() override;

private:
    // The turn for rotateVector3, worked out again only when it changes (its sines and cosines were most of
    // the spin's cost).
    engine::Vector3 _turnFor{0.0f};
    engine::Quaternion _turn{1.0f, 0.0f, 0.0f, 0.0f};
    bool _hasTurn = false;
};

}  // namespace game
