// Destroys its object a while after its first frame (one-off effects that are not pooled).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class SelfDestroyTimer : public engine::Component {
    ENGINE_COMPONENT(SelfDestroyTimer, engine::Component)
public:
    float destroyTime = 1.0f;  // seconds of game time

    void Update() override;

private:
    bool _isSetTimer = false;
};

}  // namespace game
