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
};

}  // namespace game
