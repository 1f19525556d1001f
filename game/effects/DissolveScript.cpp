/*
 * Start gives the renderers it finds a material of their own and sets the start value on them.
 * LaunchDissolve resets the clock, raises a flag and plays the particles; Update then moves the
 * value in a straight line from start to end until the delay has passed.
 */
#include "game/effects/DissolveScript.h"

#include <algorithm>
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {

void DissolveScript::Start() {
    skin.clear();
    for (engine::MeshRenderer* renderer : gameObject.GetComponentsInChildren<engine::MeshRenderer>()) {
        // Materials are shared between models; dissolving this one must not fade the others.
        const engine::MaterialRef& shared = renderer->GetMaterial();
        renderer->SetMaterial(shared ? std::make_shared<engine::Material>(*shared)
                                     : std::make_shared<engine::Material>());
        skin.emplace_back(*renderer);
    }
    SetDissolve(startDissolveValue);
    particles = gameObject.GetComponentInChildren<engine::ParticleSystem>();
}

void DissolveScript::Update() {
    time += engine::Time::deltaTime();
    if (!action) return;
    // With a delay of 2, 0.5 seconds in gives 0.25; a delay of zero or less jumps straight to the
    // end value.
    const float progress = delay > 0.0f ? std::min(1.0f, time / delay) : 1.0f;
    SetDissolve(startDissolveValue + (endDissolveValue - startDissolveValue) * progress);
    if (time >= delay) action = false;
}

void DissolveScript::LaunchDissolve() {
    time = 0.0f;
    action = true;
    if (particles) particles->Play();
}

void DissolveScript::SetDissolve(float value) {
    for (auto& renderer : skin)
        if (renderer && renderer->GetMaterial()) renderer->GetMaterial()->SetFloat(DissolveParameter, value);
}

}  // namespace game
