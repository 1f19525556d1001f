// Keeps its object turned the way the main camera looks (balloons, signs and sprites that face the player).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class LookAtMainCamera : public engine::Component {
public:
    void OnEnable() override { Face(); }
    void FixedUpdate() override { Face(); }
    std::string_view TypeName() const override { return "LookAtMainCamera"; }

private:
    void Face();
};

}  // namespace game
