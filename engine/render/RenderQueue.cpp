#include "engine/render/RenderQueue.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
std::size_t HashKey(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}
}  // namespace

RenderStats& RenderStats::Last() {
    return *EngineContext::Get().renderStats;
}

RenderQueue::RenderQueue() {
    _sources.reserve(4096);
    _instances.reserve(4096);
    _batches.reserve(256);
    _buckets.reserve(256);
    _order.reserve(256);
    _slots.resize(512);
}

void RenderQueue::KeepAlive(const MeshRef& mesh) {
    if (std::find(_alive.begin(), _alive.end(), mesh) == _alive.end()) _alive.push_back(mesh);
}

// Batches are keyed by (transparent, casts shadows, mesh, silhouette): opaque first, then transparent; within each,
// one batch per mesh. There are a few dozen keys and thousands of instances, so instances are counted into
// their key's bucket (linear) and only the keys are sorted.
std::uint32_t RenderQueue::BucketOf(std::uint64_t key, const Mesh* mesh) {
    if ((_buckets.size() + 1) * 2 > _slots.size()) {
        // Keep the table at most half full; rare, and only while the set of keys grows.
        std::vector<Slot> grown(_slots.size() * 2);
        const std::size_t mask = grown.size() - 1;
        for (std::uint32_t b = 0; b < _buckets.size(); ++b) {
            std::size_t at = HashKey(_buckets[b].key) & mask;
            while (grown[at].stamp == _stamp) at = (at + 1) & mask;
            grown[at] = {_buckets[b].key, b, _stamp};
        }
        _slots.swap(grown);
    }
    const std::size_t mask = _slots.size() - 1;
    std::size_t at = HashKey(key) & mask;
    while (_slots[at].stamp == _stamp) {
        if (_slots[at].key == key) return _slots[at].bucket;
        at = (at + 1) & mask;
    }
    const auto bucket = static_cast<std::uint32_t>(_buckets.size());
    _slots[at] = {key, bucket, _stamp};
    _buckets.push_back({key, mesh, 0});
    return bucket;
}

void RenderQueue::Add(const Mesh* mesh, const Matrix4& model, const Vector4& color, const Vector4& params,
                      bool transparent, bool castShadows, bool silhouette) {
    // What shows its silhouette is batched apart from the same mesh without one.
    const std::uint64_t key = (static_cast<std::uint64_t>(transparent) << 63) |
                              (static_cast<std::uint64_t>(castShadows) << 62) |
                              (static_cast<std::uint64_t>(mesh->Id()) << 1) | static_cast<std::uint64_t>(silhouette);
    const std::uint32_t bucket = BucketOf(key, mesh);
    ++_buckets[bucket].next;  // counts for now
    _sources.push_back({mesh, model, color, params, bucket});
}

void RenderQueue::Build(const Scene& scene) {
    _sources.clear();
    _batches.clear();
    _buckets.clear();
    _order.clear();
    if (++_stamp == 0) {
        // After 2^32 builds the stamps wrap; forget every slot once.
        for (Slot& slot : _slots) slot.stamp = 0;
        _stamp = 1;
    }

    // Only the active, enabled renderers of this scene, in creation order; the scene keeps the list as
    // they are enabled and disabled (pooled copies wait inactive by the hundred). Reading it changes nothing
    // drawn, hence the const scene.
    for (MeshRenderer* r : const_cast<Scene&>(scene).Active<MeshRenderer>()) {
        if (r->GetShape() == MeshRenderer::Shape::Set) {
            AddSet(*static_cast<const MeshAccents*>(r));
            continue;
        }
        if (!r->mesh) continue;
        const Material* mat = r->GetMaterial().get();
        const Vector4 color = mat ? mat->color : Vector4(1.0f);
        const Vector4 params(mat ? mat->Dissolve() : 0.0f, 0.0f, 0.0f, 0.0f);
        if (color.a <= 0.0f || params.x >= 1.0f) continue;  // nothing would be visible
        const bool transparent = color.a < 0.999f;
        const bool silhouette = r->silhouette && !transparent;
        if (r->IsAccent()) {
            Add(r->mesh.get(), static_cast<const MeshAccent*>(r)->LocalToWorldMatrix(), color, params, transparent,
                r->castShadows, silhouette);
        } else {
            Add(r->mesh.get(), r->transform.LocalToWorldMatrix(), color, params, transparent, r->castShadows,
                silhouette);
        }
    }
    AddParticles(scene);

    for (std::uint32_t b = 0; b < _buckets.size(); ++b) _order.push_back(b);
    std::sort(_order.begin(), _order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return _buckets[a].key < _buckets[b].key; });
    std::uint32_t first = 0;
    for (std::uint32_t b : _order) {
        Bucket& bucket = _buckets[b];
        DrawBatch batch;
        batch.mesh = bucket.mesh;
        batch.first = first;
        batch.count = bucket.next;
        batch.castShadows = ((bucket.key >> 62) & 1u) != 0;
        batch.transparent = (bucket.key >> 63) != 0;
        batch.silhouette = (bucket.key & 1u) != 0;
        _batches.push_back(batch);
        bucket.next = first;
        first += batch.count;
    }
    // Within a batch, instances keep the order they were found in.
    _instances.resize(_sources.size());
    for (const Source& s : _sources) {
        const std::uint32_t at = _buckets[s.bucket].next++;
        _instances[at] = {s.model, s.color, s.params};
    }
}

void RenderQueue::AddSet(const MeshAccents& r) {
    // Each part is checked and batched as a MeshAccent of its own would be, in the set's order.
    const Matrix4 world = r.transform.LocalToWorldMatrix();
    for (const AccentSet::Part& part : r.Set().parts) {
        if (!part.mesh || !r.IsShown(part)) continue;
        const Material* mat = part.material ? part.material.get() : r.GetMaterial().get();
        const Vector4 color = mat ? mat->color : Vector4(1.0f);
        const Vector4 params(mat ? mat->Dissolve() : 0.0f, 0.0f, 0.0f, 0.0f);
        if (color.a <= 0.0f || params.x >= 1.0f) continue;
        const bool transparent = color.a < 0.999f;
        Add(part.mesh.get(), world * part.local, color, params, transparent, r.castShadows,
            r.silhouette && !transparent);
    }
}

void RenderQueue::AddParticles(const Scene& scene) {
    const Mesh* cube = Mesh::Primitive(PrimitiveType::Box).get();
    for (ParticleSystem* ps : const_cast<Scene&>(scene).Active<ParticleSystem>()) {
        if (!ps->IsPlaying()) continue;
        const Vector3 origin = ps->transform.Position();
        for (int i = 0; i < ps->burstCount; ++i) {
            ParticleSystem::Particle p = ps->ParticleAt(i);
            if (!p.alive) continue;
            const Matrix4 m = glm::translate(Matrix4(1.0f), origin + p.offset) * glm::mat4_cast(p.rotation) *
                              glm::scale(Matrix4(1.0f), Vector3(p.size));
            Add(cube, m, p.color, Vector4(0.0f), true, false, false);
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
