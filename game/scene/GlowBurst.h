// A flash of light where something grows: a ring that races out over the floor and a column of light that
// flares and fades, drawn with an effect from the pool. It stands upright whatever way its effect was
// turned, and when it has played it shows nothing until its object is taken from the pool again.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class GlowBurst : public engine::Component {
    ENGINE_COMPONENT(GlowBurst, engine::Component)
public:
    struct Settings {
        engine::Vector4 colour{1.0f, 0.85f, 0.3f, 1.0f};
        float seconds = 0.8f;
        float ringFrom = 0.4f, ringTo = 3.0f;  // diameters, metres
        float columnDiameter = 1.2f;           // 0: no column
        float columnHeight = 2.6f;
    };
    Settings settings;

    // --- Scene configuration (Build makes them)
    engine::Ref<engine::Transform> upright;
    engine::Ref<engine::MeshRenderer> ring, column;

    // Adds the burst and its pieces under `root`.
    static GlowBurst& Build(engine::GameObject& root, const Settings& settings);

    bool Finished() const { return _age >= settings.seconds; }
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Apply();
    float _age = 0.0f;
};

}  // namespace game
