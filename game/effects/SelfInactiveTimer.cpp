/*
 * Each OnEnable starts a delay coroutine that deactivates the object once destroyTime has passed.
 */
#include "game/effects/SelfInactiveTimer.h"

#include "engine/scene/GameObject.h"
#include "game/core/Helper.h"

namespace game {

void SelfInactiveTimer::OnEnable() {
    StartCoroutine(Helper::DelayCoroutine(destroyTime, [this] { gameObject.SetActive(false); }));
}

}  // namespace game
