// A one-shot or looping emitter; with `deactivateWhenDone` its object switches itself off after playing.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem, Component)
public:
    float duration = 1.0f;  // seconds of emission
    bool looping = false;
    bool deactivateWhenDone = true;  // returns pooled effects to their pool
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // When set, particle i takes palette[i % size] instead of `color`: confetti.
    std::vector<Vector4> palette;
    int burstCount = 12;
    // --- Look of each particle: flung out and up, falling, shrinking and fading over its life.
    float startSpeed = 3.0f;  // world units per second
    float startSize = 0.18f;  // world units
    float gravity = 6.0f;     // world units per second squared, downwards
    float lifetime = 1.0f;    // seconds each particle lives

    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _playing && (looping || _age < duration); }
    float Age() const { return _age; }

    struct Particle {
        bool alive = false;
        Vector3 offset{0.0f};  // from the emitter
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float size = 0.0f;
        Vector4 color{1.0f};
    };
    // Particle `index` (0 .. burstCount-1) at the current age. The pattern is fixed per index, so effects
    // look the same every run and never draw from the game's random sequence.
    Particle ParticleAt(int index) const;

    void OnEnable() override;
    void Update() override;

private:
    bool _playing = false;
    float _age = 0.0f;
};

}  // namespace engine
