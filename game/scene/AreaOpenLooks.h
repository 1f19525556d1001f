// An area that opens in play raises its new room out of the floor: the furniture grows up with a small
// overshoot while the confetti bursts. A room already open when the stage loads just stands there.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class AreaOpenLooks : public engine::Component {
    ENGINE_COMPONENT(AreaOpenLooks, engine::Component)
public:
    engine::Ref<engine::GameObject> room;  // the opened room's look, switched on by the area
    // The camera is still on its way to the new room when it opens: the room waits flat for it.
    float riseDelay = 0.3f;
    float riseSeconds = 0.6f;
    float riseFrom = 0.05f;   // of its height when it appears
    float spreadFrom = 0.8f;  // of its width and depth

    bool Rising() const { return _risingFor >= 0.0f; }

    void LateUpdate() override;

private:
    bool _known = false, _wasShown = false;
    float _risingFor = -1.0f;
};

}  // namespace game
