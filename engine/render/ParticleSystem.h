// A one-shot or looping emitter; with `deactivateWhenDone` its object switches itself off after playing.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    float duration = 1.0f;  // seconds of emission
    bool looping = false;
    bool deactivateWhenDone = true;  // returns pooled effects to their pool
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    int burstCount = 12;

    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _playing && (looping || _age < duration); }
    float Age() const { return _age; }

    void OnEnable() override;
    void Update() override;
    std::string_view TypeName() const override { return "ParticleSystem"; }

private:
    bool _playing = false;
    float _age = 0.0f;
};

}  // namespace engine
