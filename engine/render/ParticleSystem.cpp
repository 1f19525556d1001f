#include "engine/render/ParticleSystem.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

void ParticleSystem::Play() {
    _playing = true;
    _age = 0.0f;
}

void ParticleSystem::Stop() { _playing = false; }

void ParticleSystem::OnEnable() { _age = 0.0f; }

void ParticleSystem::Update() {
    if (!_playing) return;
    _age += Time::deltaTime();
    // Particles live about as long again after emission ends.
    if (!looping && _age >= duration * 2.0f) {
        _playing = false;
        if (deactivateWhenDone) gameObject.SetActive(false);
    }
}

}  // namespace engine
