// Eases its object to a new uniform scale; balloons grow and shrink with it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace game {

class SmoothScaler : public engine::Component {
    ENGINE_COMPONENT(SmoothScaler, engine::Component)
public:
    static constexpr float SCALE_SECONDS = 0.2f;

    // A new call replaces the running one, starting from wherever the scale is now.
    void ScaleTo(float scaleRatio);

private:
    engine::Tween _scaleTween;
};

}  // namespace game
