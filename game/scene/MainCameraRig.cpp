/*
 * Registers the camera brain with the running engine on Awake and removes it on OnDestroy, keeping
 * a flag so only an added brain is removed.
 */
#include "game/scene/MainCameraRig.h"

#include "engine/runtime/Engine.h"

namespace game {

void MainCameraRig::Awake() {
    _brain.SetOutput(&transform);
    if (engine::Engine* e = engine::Engine::Current()) {
        e->AddSystem(_brain);
        _added = true;
    }
}

void MainCameraRig::OnDestroy() {
    if (!_added) return;
    if (engine::Engine* e = engine::Engine::Current()) e->RemoveSystem(_brain);
    _added = false;
}

}  // namespace game
