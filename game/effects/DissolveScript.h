// Dissolves a model through its materials' "_Dissolve" parameter, with an optional burst of particles.
#pragma once

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class DissolveScript : public engine::Component {
    ENGINE_COMPONENT(DissolveScript, engine::Component)
public:
    static constexpr const char* DissolveParameter = "_Dissolve";

    std::vector<engine::Ref<engine::MeshRenderer>> skin;  // collected at start
    engine::Ref<engine::ParticleSystem> particles;        // the first one below the object, if any
    float time = 0.0f;                                    // seconds since the last launch
    float startDissolveValue = 0.0f;
    float endDissolveValue = 1.0f;
    float delay = 1.0f;   // seconds from start value to end value
    bool action = false;  // dissolving

    void Start() override;
    void Update() override;
    void LaunchDissolve();

private:
    void SetDissolve(float value);
};

}  // namespace game
