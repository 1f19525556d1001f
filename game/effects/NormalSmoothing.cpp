/*
 * The first pass works out one unit normal per triangle and lists, for each rounded position, the
 * triangles touching it. The second visits every triangle corner, sums the listed normals that lie
 * within the crease angle of the corner's own face, and emits a vertex for each new pair of source
 * vertex and resulting normal. New vertex and index lists are built on the side, since the old
 * ones are read until the end.
 */
#include "game/effects/NormalSmoothing.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace game {

namespace {

// Positions a hair apart (seams of generated meshes) count as one.
struct Key {
    long x, y, z;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h = static_cast<std::size_t>(k.x) * 73856093u;
        h ^= static_cast<std::size_t>(k.y) * 19349663u;
        h ^= static_cast<std::size_t>(k.z) * 83492791u;
        return h;
    }
};
Key KeyOf(const engine::Vector3& p) {
    // Rounds to steps of 0.0001, so 0.12344 and 0.12341 both become 1234.
    auto q = [](float v) { return static_cast<long>(std::lround(v * 10000.0f)); };
    return {q(p.x), q(p.y), q(p.z)};
}

// One source vertex yields as many output vertices as it has distinct rounded normals: a cube
// corner shared by three faces becomes three at 60 degrees.
struct CornerKey {
    std::uint32_t vertex;
    Key normal;
    bool operator==(const CornerKey&) const = default;
};
struct CornerKeyHash {
    std::size_t operator()(const CornerKey& k) const { return KeyHash{}(k.normal) * 31u + k.vertex; }
};

}  // namespace

void RecalculateNormals(engine::Mesh& mesh, float angleDegrees) {
    const std::size_t triangles = mesh.indices.size() / 3;
    const auto& v = mesh.vertices;
    for (std::uint32_t index : mesh.indices)
        if (index >= v.size()) return;  // a broken mesh is left as it is rather than read out of bounds

    std::vector<engine::Vector3> faceNormals(triangles, engine::Vector3(0.0f));
    std::unordered_map<Key, std::vector<std::uint32_t>, KeyHash> facesAt;
    for (std::size_t t = 0; t < triangles; ++t) {
        const engine::Vector3& a = v[mesh.indices[t * 3]].position;
        const engine::Vector3& b = v[mesh.indices[t * 3 + 1]].position;
        const engine::Vector3& c = v[mesh.indices[t * 3 + 2]].position;
        // Triangles run clockwise seen from outside.
        const engine::Vector3 n = glm::cross(c - a, b - a);
        const float length = glm::length(n);
        if (length <= 1e-12f) continue;  // a sliver has no direction to share
        // Unit length makes every face weigh the same in the sums, whatever its area.
        faceNormals[t] = n / length;
        for (int k = 0; k < 3; ++k) {
            auto& list = facesAt[KeyOf(v[mesh.indices[t * 3 + k]].position)];
            // Triangles come in order, so checking the last entry is enough to keep one with two
            // corners at the same rounded position from being counted twice.
            if (list.empty() || list.back() != t) list.push_back(static_cast<std::uint32_t>(t));
        }
    }

    // A larger dot product means a smaller angle: 60 degrees gives a threshold of 0.5.
    const float cosThreshold = std::cos(angleDegrees * std::numbers::pi_v<float> / 180.0f);
    std::vector<engine::Vertex> out;
    out.reserve(v.size());
    std::vector<std::uint32_t> indices(mesh.indices.size());
    std::unordered_map<CornerKey, std::uint32_t, CornerKeyHash> made;
    for (std::size_t t = 0; t < triangles; ++t) {
        const engine::Vector3& own = faceNormals[t];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t vertex = mesh.indices[t * 3 + k];
            engine::Vector3 normal = v[vertex].normal;
            if (own != engine::Vector3(0.0f)) {
                engine::Vector3 sum(0.0f);
                for (std::uint32_t other : facesAt[KeyOf(v[vertex].position)])
                    if (glm::dot(own, faceNormals[other]) >= cosThreshold - 1e-6f) sum += faceNormals[other];
                const float length = glm::length(sum);
                // Wide angles can let opposing normals cancel out; the face's own normal then
                // stands in.
                normal = length > 1e-6f ? sum / length : own;
            }
            auto [it, inserted] =
                made.try_emplace(CornerKey{vertex, KeyOf(normal)}, static_cast<std::uint32_t>(out.size()));
            if (inserted) out.push_back({v[vertex].position, normal});
            indices[t * 3 + k] = it->second;
        }
    }
    // Vertices that no triangle uses are dropped: nothing draws them.
    mesh.vertices = std::move(out);
    mesh.indices = std::move(indices);
    mesh.MarkModified();
}

}  // namespace game
