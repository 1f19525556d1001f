#include "game/effects/ReverseMeshCollider.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {
using PointKey = std::pair<long, long>;
PointKey KeyOf(const engine::Vector3& p) {
    auto q = [](float v) { return static_cast<long>(std::lround(v * 10000.0f)); };
    return {q(p.x), q(p.z)};
}
}  // namespace

engine::ColliderOutline ReverseMeshCollider::FloorOutline(const engine::Mesh& mesh) {
    // Edges of the upward faces that no other upward face shares run along the floor's border.
    std::map<std::pair<PointKey, PointKey>, int> edges;
    std::map<PointKey, engine::Vector2> points;
    const auto& v = mesh.vertices;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // Triangles run clockwise seen from outside; taken the other way round, an upward face's edges run
        // counter-clockwise seen from above, the way an outline that holds bodies in must run.
        std::uint32_t idx[3] = {mesh.indices[t], mesh.indices[t + 2], mesh.indices[t + 1]};
        if (idx[0] >= v.size() || idx[1] >= v.size() || idx[2] >= v.size()) continue;
        const engine::Vector3 n =
            glm::cross(v[idx[1]].position - v[idx[0]].position, v[idx[2]].position - v[idx[0]].position);
        const float length = glm::length(n);
        if (length <= 1e-12f || n.y / length < 0.5f) continue;
        for (int k = 0; k < 3; ++k) {
            const engine::Vector3& a = v[idx[k]].position;
            const engine::Vector3& b = v[idx[(k + 1) % 3]].position;
            PointKey ka = KeyOf(a), kb = KeyOf(b);
            if (ka == kb) continue;
            points[ka] = {a.x, a.z};
            points[kb] = {b.x, b.z};
            auto reverse = edges.find({kb, ka});
            if (reverse != edges.end()) {
                if (--reverse->second == 0) edges.erase(reverse);
            } else {
                ++edges[{ka, kb}];
            }
        }
    }
    std::multimap<PointKey, PointKey> next;
    for (const auto& [edge, count] : edges)
        for (int i = 0; i < count; ++i) next.emplace(edge.first, edge.second);

    engine::ColliderOutline loops;
    while (!next.empty()) {
        auto it = next.begin();
        const PointKey start = it->first;
        PointKey at = it->second;
        next.erase(it);
        std::vector<engine::Vector2> loop{points[start]};
        while (at != start) {
            loop.push_back(points[at]);
            auto step = next.find(at);
            if (step == next.end()) break;  // an open border (a torn mesh): keep what was walked
            at = step->second;
            next.erase(step);
        }
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

engine::Collider* ReverseMeshCollider::CreateInvertedMeshCollider() {
    if (removeExistingColliders) {
        // Switched off at once so they leave the physics world now; the objects themselves go at the frame end.
        for (engine::Collider* c : gameObject.GetComponents<engine::Collider>()) {
            c->SetEnabled(false);
            GetScene().Destroy(*c);
        }
    }
    auto* renderer = gameObject.GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh) {
        engine::Log::Warning("{}: ReverseMeshCollider found no mesh on its object", gameObject.Name());
        return nullptr;
    }
    // The mesh may be shared with other objects, so the inverted one is this object's own copy.
    auto inverted = std::make_shared<engine::Mesh>();
    inverted->name = renderer->mesh->name;
    inverted->vertices = renderer->mesh->vertices;
    inverted->indices = renderer->mesh->indices;
    std::reverse(inverted->indices.begin(), inverted->indices.end());
    for (engine::Vertex& vertex : inverted->vertices) vertex.normal = -vertex.normal;
    renderer->mesh = inverted;

    engine::ColliderDef def;
    def.shape = engine::ColliderShape::Outline;
    def.outline = FloorOutline(*inverted);
    if (def.outline.empty()) {
        engine::Log::Warning("{}: ReverseMeshCollider found no floor inside the mesh", gameObject.Name());
        return nullptr;
    }
    const engine::Vector3 low = inverted->BoundsMin();
    const float top = std::max(inverted->BoundsMax().y, low.y + MinWallHeight);
    def.size = {1.0f, top - low.y, 1.0f};
    def.center = {0.0f, (top + low.y) * 0.5f, 0.0f};
    return &gameObject.AddComponent<engine::Collider>(def);
}

}  // namespace game
