// Procedural primitives: closed, facing outwards, the size they were asked for.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;
using engine::Vector3;

// Builds the procedural primitives and checks their geometry from the vertex and index arrays
// alone. One table-driven test pairs a mesh with the size it should have, first makes sure the
// indices are usable, then compares bounds, winding and normals, and hands closed shapes to
// IsClosed. Two further tests cover the limit on a rounded box's radius, the sharing of
// primitives, and what smoothing does to normals and version.
struct Case {
    const char* name;
    Mesh mesh;
    Vector3 size;
    bool closed;
};

// Every edge of a closed surface is shared by exactly two triangles, once in each direction.
bool IsClosed(const Mesh& m) {
    // Corners are matched by position rounded to 1e-4, not by index, because faces with different
    // normals keep separate vertices at the same place. By index, the borders between a box's
    // faces would look open.
    auto key = [&](std::uint32_t i) {
        const Vector3& p = m.vertices[i].position;
        auto q = [](float v) { return static_cast<long>(std::lround(v * 1e4f)); };
        return std::tuple{q(p.x), q(p.y), q(p.z)};
    };
    // Holds a signed balance per directed edge. A triangle walking A to B leaves AB at +1 and BA
    // at -1; its neighbour walking B to A brings both back to 0. A lone triangle or two with the
    // same direction leave a remainder.
    std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            auto a = key(m.indices[t + e]), b = key(m.indices[t + (e + 1) % 3]);
            if (a == b) continue;  // collapsed edges at poles
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    for (const auto& [edge, balance] : edges)
        if (balance != 0) return false;
    return true;
}

TEST(MeshTest, PrimitivesAreTheirSizeFaceOutwardsAndAreClosed) {
    Case cases[] = {
        {"box", Mesh::Box({2, 1, 3}), {2, 1, 3}, true},
        {"rounded box", Mesh::RoundedBox({2, 1, 3}, 0.3f, 3), {2, 1, 3}, true},
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f, 16), {1, 2, 1}, true},
        {"sphere", Mesh::Sphere(1.0f, 16, 12), {2, 2, 2}, true},
        {"capsule", Mesh::Capsule(0.5f, 2.0f, 16, 8), {1, 2, 1}, true},
        {"plane", Mesh::Plane(4.0f, 2.0f), {4, 0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = c.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // These assertions stop the test before the loops below could index past the vertices.
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        const Vector3 size = m.BoundsMax() - m.BoundsMin();
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(size[a], c.size[a], 0.02f) << "axis " << a;
        // The sum of the two bounds is twice the centre, so it vanishes for a mesh centred on the
        // origin.
        EXPECT_NEAR(glm::length(m.BoundsMax() + m.BoundsMin()), 0.0f, 1e-4f) << "centred";
        // Front faces are counter-clockwise on screen: the raw cross product points into the surface.
        int wrong = 0;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const auto& a = m.vertices[m.indices[t]];
            const auto& b = m.vertices[m.indices[t + 1]];
            const auto& d = m.vertices[m.indices[t + 2]];
            const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
            // A triangle collapsed to a line or point has no facing to judge.
            if (glm::length(face) < 1e-9f) continue;
            if (glm::dot(face, a.normal + b.normal + d.normal) > 0.0f) ++wrong;
            // And the normals point away from the centre.
            if (c.closed && glm::dot(a.normal, a.position) < -1e-4f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        if (c.closed) {
            EXPECT_TRUE(IsClosed(m));
        }
    }
}

TEST(MeshTest, RoundedBoxRadiusIsLimitedToTheSmallestHalfSize) {
    // The smallest half size is 0.1, so a radius of 5 has to be cut down without changing the
    // outer size.
    Mesh m = Mesh::RoundedBox({1, 0.2f, 1}, 5.0f, 2);
    const Vector3 size = m.BoundsMax() - m.BoundsMin();
    EXPECT_NEAR(size.y, 0.2f, 1e-4f);
    EXPECT_NEAR(size.x, 1.0f, 1e-4f);
}

TEST(MeshTest, SharedPrimitivesAreOneMeshEachAndIdsAreUnique) {
    EXPECT_EQ(Mesh::Primitive(engine::PrimitiveType::Box).get(), Mesh::Primitive(engine::PrimitiveType::Box).get());
    EXPECT_NE(Mesh::Primitive(engine::PrimitiveType::Box)->Id(), Mesh::Primitive(engine::PrimitiveType::Sphere)->Id());
    Mesh a = Mesh::Box({1, 1, 1});
    // Smoothing rewrites the normals in place, so the version has to rise for the change to be
    // noticeable.
    const auto before = a.Version();
    a.SmoothNormals();
    EXPECT_GT(a.Version(), before);
    // After smoothing, the three faces meeting at a corner share one diagonal normal.
    for (const auto& v : a.vertices) EXPECT_NEAR(std::fabs(v.normal.x), 1.0f / std::sqrt(3.0f), 1e-4f);
}

}  // namespace
