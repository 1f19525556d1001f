/*
 * Copies the main camera's rotation instead of aiming at its position; without one nothing
 * changes.
 */
#include "game/effects/LookAtMainCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace game {

void LookAtMainCamera::Face() {
    if (engine::Camera* camera = engine::Camera::Main()) transform.SetRotation(camera->transform.Rotation());
}

}  // namespace game
