#include "game/player/Climb.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {
// The entry and the step points are markers placed in the level: visible while building it, not in play.
void HideMeshes(engine::GameObject& go) {
    for (engine::Renderer* r : go.GetComponents<engine::Renderer>()) r->SetEnabled(false);
}
}  // namespace

bool Climb::IsUsable() const {
    if (steps.size() < 2) return false;
    for (const auto& s : steps)
        if (!s) return false;
    return true;
}

void Climb::Start() {
    if (engine::Transform* parent = transform.Parent()) _parentAngles = parent->LocalEulerAngles();
    HideMeshes(gameObject);
    if (isClimb)
        for (const auto& s : steps)
            if (s) HideMeshes(s->gameObject);
}

}  // namespace game
