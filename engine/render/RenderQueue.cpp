#include "engine/render/RenderQueue.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

RenderStats& RenderStats::Last() {
    return *EngineContext::Get().renderStats;
}

RenderQueue::RenderQueue() {
    _items.reserve(4096);
    _sources.reserve(4096);
    _instances.reserve(4096);
    _batches.reserve(256);
}

void RenderQueue::KeepAlive(const MeshRef& mesh) {
    if (std::find(_alive.begin(), _alive.end(), mesh) == _alive.end()) _alive.push_back(mesh);
}

void RenderQueue::Build(const Scene& scene) {
    _items.clear();
    _sources.clear();
    _batches.clear();
    _instances.clear();

    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->mesh || !r->IsActiveAndEnabled() || &r->GetScene() != &scene) continue;
        const Material* mat = r->GetMaterial().get();
        Vector4 color = mat ? mat->color : Vector4(1.0f);
        Vector4 params(mat ? mat->GetFloat("_Dissolve") : 0.0f, 0.0f, 0.0f, 0.0f);
        if (color.a <= 0.0f || params.x >= 1.0f) continue;  // nothing would be visible
        const bool transparent = color.a < 0.999f;
        const bool silhouette = r->silhouette && !transparent;
        // Opaque first, then transparent; within each, one batch per mesh, what shows its silhouette apart.
        std::uint64_t key = (static_cast<std::uint64_t>(transparent) << 63) |
                            (static_cast<std::uint64_t>(r->castShadows) << 62) |
                            (static_cast<std::uint64_t>(r->mesh->Id()) << 1) | static_cast<std::uint64_t>(silhouette);
        _items.push_back({key, static_cast<std::uint32_t>(_sources.size())});
        _sources.push_back(
            {r->mesh.get(), r->transform.LocalToWorldMatrix(), color, params, r->castShadows, silhouette});
    }
    AddParticles(scene);

    std::sort(_items.begin(), _items.end(),
              [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.source < b.source; });
    std::uint64_t currentKey = ~std::uint64_t{0};
    for (const Item& item : _items) {
        const Source& s = _sources[item.source];
        if (item.key != currentKey || _batches.empty()) {
            currentKey = item.key;
            DrawBatch b;
            b.mesh = s.mesh;
            b.first = static_cast<std::uint32_t>(_instances.size());
            b.castShadows = s.castShadows;
            b.transparent = (item.key >> 63) != 0;
            b.silhouette = s.silhouette;
            _batches.push_back(b);
        }
        _instances.push_back({s.model, s.color, s.params});
        ++_batches.back().count;
    }
}

void RenderQueue::AddParticles(const Scene& scene) {
    const Mesh* cube = Mesh::Primitive(PrimitiveType::Box).get();
    for (ParticleSystem* ps : ParticleSystem::All()) {
        {
            if (!ps->IsActiveAndEnabled() || !ps->IsPlaying() || &ps->GetScene() != &scene) continue;
            const Vector3 origin = ps->transform.Position();
            for (int i = 0; i < ps->burstCount; ++i) {
                ParticleSystem::Particle p = ps->ParticleAt(i);
                if (!p.alive) continue;
                Matrix4 m = glm::translate(Matrix4(1.0f), origin + p.offset) * glm::mat4_cast(p.rotation) *
                            glm::scale(Matrix4(1.0f), Vector3(p.size));
                const std::uint64_t key = (std::uint64_t{1} << 63) | (static_cast<std::uint64_t>(cube->Id()) << 1);
                _items.push_back({key, static_cast<std::uint32_t>(_sources.size())});
                _sources.push_back({cube, m, p.color, Vector4(0.0f), false, false});
            }
        }
    }
}

int RenderQueue::ShadowBatchCount() const {
    return static_cast<int>(std::count_if(_batches.begin(), _batches.end(),
                                          [](const DrawBatch& b) { return b.castShadows && !b.transparent; }));
}

}  // namespace engine

namespace engine {

int RenderQueue::SilhouetteBatchCount() const {
    return static_cast<int>(
        std::count_if(_batches.begin(), _batches.end(), [](const DrawBatch& b) { return b.silhouette; }));
}

}  // namespace engine
