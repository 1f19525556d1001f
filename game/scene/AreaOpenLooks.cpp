/*
 * Watches each frame whether the room is active and turns a switch from hidden to shown into a
 * timed growth of its scale, with a negative `_risingFor` meaning that no rise is running.
 */
#include "game/scene/AreaOpenLooks.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/tween/Ease.h"

namespace game {

void AreaOpenLooks::LateUpdate() {
    engine::GameObject* r = room.Get();
    if (!r) return;
    const bool shown = r->ActiveSelf();
    // The first look is after the area's own start, where a room opened earlier is shown quietly.
    if (_known && shown && !_wasShown) _risingFor = 0.0f;
    _known = true;
    _wasShown = shown;
    if (_risingFor < 0.0f) return;
    // Hidden in mid-rise, the room gets its full scale back rather than staying squashed.
    if (!shown) {
        _risingFor = -1.0f;
        r->transform.SetLocalScale(engine::Vector3(1.0f));
        return;
    }
    _risingFor += engine::Time::deltaTime();
    const float t = std::max(_risingFor - riseDelay, 0.0f);
    // With the defaults, 0.6 seconds after opening gives t = 0.3 and k = 0.5.
    const float k = riseSeconds > 0.0f ? t / riseSeconds : 1.0f;
    if (k >= 1.0f) {
        _risingFor = -1.0f;
        r->transform.SetLocalScale(engine::Vector3(1.0f));
        return;
    }
    const float up = engine::Evaluate(engine::Ease::OutBack, k);
    const float out = engine::Evaluate(engine::Ease::OutCubic, k);
    const float spread = spreadFrom + (1.0f - spreadFrom) * out;
    r->transform.SetLocalScale({spread, riseFrom + (1.0f - riseFrom) * up, spread});
}

}  // namespace game
