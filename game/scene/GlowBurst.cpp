/*
 * Plays a short flash from two unit meshes, a ring and a tube, which are scaled and faded by code.
 * Build wires the pieces, OnEnable sets the age back to zero, and LateUpdate advances it and calls
 * Apply. Apply works out the whole look from the age and the settings alone, so a pooled effect
 * replays cleanly after being enabled again. The meshes are shared by all bursts, while each piece
 * has its own material.
 */
#include "game/scene/GlowBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/render/Mesh.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"

namespace game {

namespace {
// Sides of the circle in both meshes. More gives a rounder edge at the cost of vertices.
constexpr int Segments = 40;

// A flat ring one unit across, its band a fifth of the radius: a wave on the floor, not a disc.
const engine::MeshRef& UnitRing() {
    // Built on first use and kept until the program ends. Size lives in the transform, so one mesh
    // serves rings of any diameter.
    static const engine::MeshRef ring = [] {
        engine::Mesh m;
        m.name = "Glow Ring";
        const engine::Vector3 up{0.0f, 1.0f, 0.0f};
        // Runs to Segments inclusive: the last pair repeats the first angle and closes the circle,
        // giving 41 pairs for 40 sides. Even indices are the outer edge, odd ones the inner.
        for (int i = 0; i <= Segments; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / Segments;
            const engine::Vector3 dir{std::cos(a), 0.0f, std::sin(a)};
            m.vertices.push_back({dir * 0.5f, up});
            m.vertices.push_back({dir * 0.4f, up});
        }
        // Two triangles a side, joining pair i to the next. The last side, i = 39, reaches index
        // 81, the last of the 82 vertices.
        for (std::uint32_t i = 0; i < Segments; ++i)
            m.indices.insert(m.indices.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
        m.FixWinding();
        return engine::MakeMesh(std::move(m));
    }();
    return ring;
}

// An open tube one unit across and one high, standing on the origin: light has no lid.
const engine::MeshRef& UnitTube() {
    static const engine::MeshRef tube = [] {
        engine::Mesh m;
        m.name = "Glow Tube";
        for (int i = 0; i <= Segments; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / Segments;
            const engine::Vector3 dir{std::cos(a), 0.0f, std::sin(a)};
            m.vertices.push_back({dir * 0.5f, dir});
            // The foot stays at y = 0, so scaling y makes the column grow upwards from the floor.
            m.vertices.push_back({dir * 0.5f + engine::Vector3{0.0f, 1.0f, 0.0f}, dir});
        }
        for (std::uint32_t i = 0; i < Segments; ++i)
            m.indices.insert(m.indices.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
        m.FixWinding();
        return engine::MakeMesh(std::move(m));
    }();
    return tube;
}

engine::MeshRenderer& Piece(engine::GameObject& parent, const char* name, const engine::MeshRef& mesh,
                            const engine::Vector4& colour) {
    engine::GameObject& go = parent.GetScene().CreateGameObject(name, &parent.transform);
    // A fresh material per piece, because Apply writes the fading alpha into it. A shared one
    // would make all running bursts fade together.
    auto& renderer = go.AddComponent<engine::MeshRenderer>(mesh, engine::MakeMaterial(name, colour));
    renderer.castShadows = false;
    return renderer;
}
}  // namespace

GlowBurst& GlowBurst::Build(engine::GameObject& root, const Settings& settings) {
    engine::GameObject& up = root.GetScene().CreateGameObject("Glow", &root.transform);
    auto& burst = root.AddComponent<GlowBurst>();
    burst.settings = settings;
    burst.upright = &up.transform;
    burst.ring = &Piece(up, "Glow Ring", UnitRing(), settings.colour);
    // With no diameter the column reference stays empty, and Apply skips it.
    if (settings.columnDiameter > 0.0f) burst.column = &Piece(up, "Glow Column", UnitTube(), settings.colour);
    burst.Apply();
    return burst;
}

void GlowBurst::OnEnable() {
    _age = 0.0f;
    Apply();
}

void GlowBurst::LateUpdate() {
    // The frame that passes the end still reaches Apply, which hides the pieces; the check stops
    // the frames after it. At 0.8 seconds, an age of 0.79 plus 0.02 gives k = 1 and both renderers
    // go off.
    if (Finished()) return;
    _age += engine::Time::deltaTime();
    Apply();
}

void GlowBurst::Apply() {
    // Progress from 0 to 1. A duration of zero or less counts as already over, which also avoids
    // the division.
    const float k = settings.seconds > 0.0f ? std::clamp(_age / settings.seconds, 0.0f, 1.0f) : 1.0f;
    const bool shown = k < 1.0f;
    // The floor is level whichever way the effect was turned to aim its particles.
    if (engine::Transform* u = upright.Get()) u->SetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::MeshRenderer* r = ring.Get()) {
        r->SetEnabled(shown);
        // Fast at first, then easing out: halfway through, OutCubic gives 0.875, so the default
        // ring is already 0.4 + 2.6 * 0.875 = 2.675 wide.
        const float d =
            settings.ringFrom + (settings.ringTo - settings.ringFrom) * engine::Evaluate(engine::Ease::OutCubic, k);
        // Lifted slightly so the ring does not flicker against the floor at the same height.
        r->transform.SetLocalPosition({0.0f, 0.03f, 0.0f});
        r->transform.SetLocalScale({d, 1.0f, d});
        if (const auto& m = r->GetMaterial()) m->color.a = settings.colour.a * 0.9f * (1.0f - k) * (1.0f - k);
    }
    if (engine::MeshRenderer* c = column.Get()) {
        c->SetEnabled(shown);
        // A quick flare that shoots up, then a long fade as the light narrows.
        const float flare = std::sin(std::min(k * 3.0f, 1.0f) * std::numbers::pi_v<float> * 0.5f);
        const float width = settings.columnDiameter * (1.0f - 0.4f * k);
        c->transform.SetLocalScale({width, settings.columnHeight * (0.3f + 0.7f * flare), width});
        if (const auto& m = c->GetMaterial()) m->color.a = settings.colour.a * 0.4f * flare * (1.0f - k);
    }
}

}  // namespace game
