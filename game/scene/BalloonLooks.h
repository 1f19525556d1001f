// How a balloon over the floor moves: it pops up with a small overshoot when it appears, bobs gently while
// it hangs there, and gives a quick punch whenever what it shows changes. Only its "Look" child moves: the
// balloon's own transform stays the logic's (its grow and shrink near the counter), and nothing shown changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

class BalloonLooks : public engine::Component {
    ENGINE_COMPONENT(BalloonLooks, engine::Component)
public:
    engine::Ref<engine::Transform> look;  // holds everything the balloon draws
    float popSeconds = 0.35f;
    float popFrom = 0.3f;    // of its size when it appears
    float bobHeight = 5.0f;  // canvas units up and down
    float bobPeriod = 2.6f;  // seconds
    float punchSeconds = 0.3f;
    float punchAmount = 0.14f;  // of its size at the top of the punch

    // The look's scale and lift at `age` seconds after appearing and `punchAge` after the last change
    // (< 0: none); at rest both are exactly 1 and 0 apart from the bob.
    float ScaleAt(float age, float punchAge) const;
    bool Settled() const { return _age >= popSeconds && _punchAge < 0.0f; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    std::size_t Signature() const;

    float _age = 0.0f;
    float _punchAge = -1.0f;
    float _phase = 0.0f;
    std::size_t _signature = 0;
    std::uint64_t _seenContent = 0;  // the look's content number when the signature was taken
};

}  // namespace game
