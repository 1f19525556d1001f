/*
 * Builds triangle meshes from formulas and repairs their winding and normals. A generator pushes
 * vertices with their normals, joins them by quads or fans in whatever turn direction is handy,
 * and ends with FixWinding, which settles the direction from those normals; the normals must
 * therefore be right before that last call. The unit primitives are built together on first use
 * and shared from then on.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace engine {

namespace {
std::atomic<std::uint32_t> g_nextMeshId{1};
constexpr float Pi = std::numbers::pi_v<float>;

void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A latitude–longitude shell; `stretch` pushes the upper and lower halves apart (capsules).
void LatLong(Mesh& m, float radius, int segments, int rings, float stretch) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const int half = rings / 2;
    // The equator is doubled for capsules so the straight part has its own ring.
    const bool split = stretch > 0.0f;
    // Counts emitted rows, not rings: with the equator doubled there is one more row than rings +
    // 1, and the index loop below relies on the true number.
    int row = 0;
    for (int r = 0; r <= rings; ++r) {
        const int copies = (split && r == half) ? 2 : 1;
        for (int c = 0; c < copies; ++c, ++row) {
            float phi = Pi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
            float y = std::cos(phi), ring = std::sin(phi);
            float offset = 0.0f;
            // With 8 rings, rows 0 to 3 and the first copy of ring 4 move up; the second copy and
            // rings 5 to 8 move down.
            if (split) offset = (r < half || (r == half && c == 0)) ? stretch : -stretch;
            // The last column repeats the first one's position, so a row holds segments + 1
            // vertices and no index has to wrap round.
            for (int s = 0; s <= segments; ++s) {
                float theta = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
                Vector3 n{ring * std::cos(theta), y, ring * std::sin(theta)};
                m.vertices.push_back({n * radius + Vector3(0.0f, offset, 0.0f), n});
            }
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    // Joins each row to the next, so the two equator copies are linked as well; that band is the
    // capsule's straight wall.
    for (int r = 0; r + 1 < row; ++r)
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            AddQuad(m, a, a + 1, a + 1 + stride, a + stride);
        }
}
}  // namespace

// Atomic, so meshes built on several threads get different ids. Moving a mesh carries its id
// along, which is how a generator's result keeps it through MakeMesh.
Mesh::Mesh() : _id(g_nextMeshId.fetch_add(1)) {}

// Scans all vertices on each call, so keep the result if it is needed often. An empty mesh gives
// the origin here and in BoundsMax: a box of no size.
Vector3 Mesh::BoundsMin() const {
    if (vertices.empty()) return Vector3(0.0f);
    Vector3 lo = vertices.front().position;
    for (const auto& v : vertices) lo = glm::min(lo, v.position);
    return lo;
}

Vector3 Mesh::BoundsMax() const {
    if (vertices.empty()) return Vector3(0.0f);
    Vector3 hi = vertices.front().position;
    for (const auto& v : vertices) hi = glm::max(hi, v.position);
    return hi;
}

// Judges each triangle by the sum of its three normals, so smoothed corners still give a clear
// side. Zero-area triangles, as at a sphere's poles, are harmless either way, and a second run
// changes nothing. The version is not bumped: after editing a mesh already in use, call
// MarkModified.
void Mesh::FixWinding() {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        Vector3 n = a.normal + b.normal + c.normal;
        // Clockwise seen from outside: the raw cross product points inwards.
        if (glm::dot(face, n) > 0.0f) std::swap(indices[i + 1], indices[i + 2]);
    }
}

void Mesh::SmoothNormals() {
    // Positions are matched on a grid of 1/10000 unit, since computed coordinates seldom agree to
    // the last bit: 0.50001 and 0.5 both become 5000.
    auto key = [](const Vector3& p) {
        auto q = [](float v) { return static_cast<long>(std::lround(v * 10000.0f)); };
        return std::tuple{q(p.x), q(p.y), q(p.z)};
    };
    std::map<std::tuple<long, long, long>, Vector3> sums;
    for (const auto& v : vertices) sums[key(v.position)] += v.normal;
    for (auto& v : vertices) {
        Vector3 s = sums[key(v.position)];
        // Opposite normals cancel out, as on the two sides of a thin sheet; such a vertex keeps
        // its own normal instead of dividing by zero. At a box corner the sum (1, 1, 1) becomes
        // about 0.577 on each axis.
        if (glm::length(s) > 1e-6f) v.normal = glm::normalize(s);
    }
    MarkModified();
}

Mesh Mesh::Box(const Vector3& size) {
    Mesh m;
    const Vector3 h = size * 0.5f;
    const std::array<Vector3, 6> normals{Vector3(1, 0, 0),  Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                         Vector3(0, -1, 0), Vector3(0, 0, 1),  Vector3(0, 0, -1)};
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(n, u);
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        // Corners are taken on a cube of ±1 and scaled per axis: for size (2, 4, 6) the first
        // corner of the +x face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
        for (auto [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            m.vertices.push_back({(n + u * su + v * sv) * h, n});
        AddQuad(m, base, base + 1, base + 2, base + 3);
    }
    m.FixWinding();
    return m;
}

Mesh Mesh::RoundedBox(const Vector3& size, float radius, int segments) {
    const Vector3 h = size * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    // A zero radius would leave no direction to normalise further down, and zero segments would
    // divide by zero.
    if (radius <= 1e-5f || segments < 1) return Box(size);
    Mesh m;
    const Vector3 inner = h - Vector3(radius);
    // Grid coordinates along one axis: the rounded band, the flat middle, the band on the far side.
    auto coords = [&](float half, float in) {
        std::vector<float> out;
        // For half 0.5, radius 0.15 and 3 segments the values are -0.5, -0.45, -0.4, -0.35, then
        // 0.35, 0.4, 0.45, 0.5; the wide gap is the flat middle.
        for (int i = 0; i <= segments; ++i) out.push_back(-half + (half - in) * static_cast<float>(i) / segments);
        for (int i = 0; i <= segments; ++i) out.push_back(in + (half - in) * static_cast<float>(i) / segments);
        return out;
    };
    const std::array<std::vector<float>, 3> axis{coords(h.x, inner.x), coords(h.y, inner.y), coords(h.z, inner.z)};
    for (int face = 0; face < 6; ++face) {
        const int normalAxis = face / 2;
        const float sign = (face % 2 == 0) ? 1.0f : -1.0f;
        const int ua = (normalAxis + 1) % 3, va = (normalAxis + 2) % 3;
        const auto& us = axis[ua];
        const auto& vs = axis[va];
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (float vv : vs)
            for (float uu : us) {
                Vector3 p(0.0f);
                p[normalAxis] = sign * h[normalAxis];
                p[ua] = uu;
                p[va] = vv;
                // The nearest point of the inner box; the vertex sits `radius` away from it. On
                // the flat middle that is straight out, at edges and corners it bends round: (0.5,
                // 0.5, 0.5) with radius 0.15 has core 0.35 and lands at about 0.437 per axis.
                Vector3 core = glm::clamp(p, -inner, inner);
                Vector3 n = glm::normalize(p - core);
                m.vertices.push_back({core + n * radius, n});
            }
        const auto stride = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
            for (std::uint32_t i = 0; i + 1 < stride; ++i) {
                std::uint32_t a = base + j * stride + i;
                AddQuad(m, a, a + 1, a + 1 + stride, a + stride);
            }
    }
    m.FixWinding();
    return m;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(segments, 3);
    const float hy = height * 0.5f;
    // Top and bottom vertices alternate, even indices on top, and the side quads below count from
    // 0, so these must stay the first vertices pushed.
    for (int s = 0; s <= segments; ++s) {
        float t = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 n{std::cos(t), 0.0f, std::sin(t)};
        m.vertices.push_back({n * radius + Vector3(0, hy, 0), n});
        m.vertices.push_back({n * radius - Vector3(0, hy, 0), n});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        AddQuad(m, 2 * s, 2 * s + 2, 2 * s + 3, 2 * s + 1);
    // The caps repeat the rim with flat normals of their own; sharing the side's vertices would
    // shade the edge as if it were round.
    for (float side : {1.0f, -1.0f}) {
        Vector3 n{0.0f, side, 0.0f};
        auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({n * hy, n});
        for (int s = 0; s <= segments; ++s) {
            float t = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
            m.vertices.push_back({Vector3(std::cos(t) * radius, side * hy, std::sin(t) * radius), n});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    m.FixWinding();
    return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    Mesh m;
    LatLong(m, radius, std::max(segments, 3), std::max(rings, 2), 0.0f);
    m.FixWinding();
    return m;
}

Mesh Mesh::Capsule(float radius, float height, int segments, int rings) {
    Mesh m;
    rings = std::max(rings + rings % 2, 2);  // an even count puts a ring on the equator
    // Height 2 and radius 0.5 give 0.5 each way, so the top is at 1. A height below twice the
    // radius leaves a sphere of that radius, and the tiny stretch then keeps the doubled equator.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    LatLong(m, radius, std::max(segments, 3), rings, straight > 0.0f ? straight : 1e-6f);
    m.FixWinding();
    return m;
}

Mesh Mesh::Plane(float width, float depth) {
    Mesh m;
    const Vector3 n{0, 1, 0};
    const float x = width * 0.5f, z = depth * 0.5f;
    m.vertices = {{{-x, 0, -z}, n}, {{x, 0, -z}, n}, {{x, 0, z}, n}, {{-x, 0, z}, n}};
    AddQuad(m, 0, 1, 2, 3);
    m.FixWinding();
    return m;
}

Mesh Mesh::Quad(float width, float height) {
    Mesh m;
    const Vector3 n{0, 0, -1};
    const float x = width * 0.5f, y = height * 0.5f;
    m.vertices = {{{-x, -y, 0}, n}, {{x, -y, 0}, n}, {{x, y, 0}, n}, {{-x, y, 0}, n}};
    AddQuad(m, 0, 1, 2, 3);
    m.FixWinding();
    return m;
}

const MeshRef& Mesh::Primitive(PrimitiveType type) {
    // The order must match PrimitiveType, whose value is the index; a new kind needs its entry at
    // the same place and a larger array.
    static const std::array<MeshRef, 7> shared{
        MakeMesh(Box(Vector3(1.0f))),         MakeMesh(RoundedBox(Vector3(1.0f), 0.15f, 3)),
        MakeMesh(Cylinder(0.5f, 1.0f, 24)),   MakeMesh(Sphere(0.5f, 20, 14)),
        MakeMesh(Capsule(0.5f, 2.0f, 16, 8)), MakeMesh(Plane(1.0f, 1.0f)),
        MakeMesh(Quad(1.0f, 1.0f)),
    };
    return shared[static_cast<std::size_t>(type)];
}

}  // namespace engine
