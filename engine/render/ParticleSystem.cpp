/*
 * Runs an emitter on two values, a playing flag and an age. Update advances the age, and
 * ParticleAt computes a particle afresh from its index and that age, so no particle is stored.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

using math::Scatter;

void ParticleSystem::Play() {
    _playing = true;
    _age = 0.0f;
}

// Live particles vanish at once, since ParticleAt reports none while not playing.
void ParticleSystem::Stop() {
    _playing = false;
}

// Restarts the clock only; whether it plays is left as it was.
void ParticleSystem::OnEnable() {
    _age = 0.0f;
}

void ParticleSystem::Update() {
    if (!_playing) return;
    _age += Time::deltaTime();
    // Particles live about as long again after emission ends.
    if (!looping && _age >= duration * 2.0f) {
        _playing = false;
        if (deactivateWhenDone) gameObject.SetActive(false);
    }
}

ParticleSystem::Particle ParticleSystem::ParticleAt(int index) const {
    Particle p;
    if (!_playing || index < 0 || index >= burstCount || burstCount <= 0) return p;
    const auto i = static_cast<std::uint32_t>(index);
    const float life = std::max(lifetime, 1e-3f);
    // Particles are born spread over the emission time; a looping emitter keeps re-launching them.
    const float birth = duration * static_cast<float>(index) / static_cast<float>(burstCount) * 0.25f;
    float t = _age - birth;
    // Each relaunch repeats the same path: with a life of 1, t = 2.3 becomes 0.3.
    if (looping && t > life) t = std::fmod(t, life);
    if (t < 0.0f || t > life) return p;
    const float around = 2.0f * std::numbers::pi_v<float> * Scatter(i * 3u + 1u);
    const float up = 0.35f + 0.65f * Scatter(i * 3u + 2u);
    const float speed = startSpeed * (0.6f + 0.4f * Scatter(i * 3u + 3u));
    const Vector3 dir = glm::normalize(Vector3(std::cos(around), up * 1.5f, std::sin(around)));
    const float k = t / life;
    p.alive = true;
    p.offset = dir * speed * t + Vector3(0.0f, -0.5f * gravity * t * t, 0.0f);
    p.rotation = glm::angleAxis(t * 6.0f + around, glm::normalize(Vector3(1.0f, up, 0.3f)));
    p.size = startSize * (1.0f - 0.7f * k);
    const Vector4& c = palette.empty() ? color : palette[index % palette.size()];
    // Halfway through its life a particle has 75% of its alpha and 65% of its size.
    p.color = Vector4(Vector3(c), c.a * (1.0f - k * k));
    return p;
}

}  // namespace engine
