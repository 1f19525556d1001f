/*
 * The first Update starts one delayed coroutine; the flag keeps later frames from queueing the
 * destruction again.
 */
#include "game/effects/SelfDestroyTimer.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/Helper.h"

namespace game {

void SelfDestroyTimer::Update() {
    if (_isSetTimer) return;
    _isSetTimer = true;
    StartCoroutine(Helper::DelayCoroutine(destroyTime, [this] { GetScene().Destroy(gameObject); }));
}

}  // namespace game
