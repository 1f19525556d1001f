// Keeps its object turned the way the main camera looks (balloons, signs and sprites that face the player).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class LookAtMainCamera : public engine::Component {
    ENGINE_COMPONENT(LookAtMainCamera, engine::Component)
public:
    void OnEnable() override { Face(); }
    void FixedUpdate() override { Face(); }

private:
    void Face();
};

}  // namespace game
