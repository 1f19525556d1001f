// Triangle meshes and the procedural primitives every model of the shop is assembled from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vector3 position;
    Vector3 normal;
};

enum class PrimitiveType { Box, RoundedBox, Cylinder, Sphere, Capsule, Plane, Quad };

class Mesh {
public:
    Mesh();

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles; front faces are counter-clockwise on screen

    // Unique for the process; the GPU side caches buffers by it.
    std::uint32_t Id() const { return _id; }
    // Bumped by MarkModified so uploaded copies know they are stale after editing.
    std::uint32_t Version() const { return _version; }
    void MarkModified() { ++_version; }

    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
    // Rewinds every triangle so its face points along its vertices' normals (generators call it last).
    void FixWinding();
    // Averages the normals of vertices that share a position (hard edges become soft).
    void SmoothNormals();

    // --- Generators (sizes in world units, centred on the origin unless stated)
    static Mesh Box(const Vector3& size);
    static Mesh RoundedBox(const Vector3& size, float radius, int segments = 3);
    // Upright along y.
    static Mesh Cylinder(float radius, float height, int segments = 24);
    static Mesh Sphere(float radius, int segments = 24, int rings = 16);
    // Upright along y; `height` includes both caps.
    static Mesh Capsule(float radius, float height, int segments = 16, int rings = 8);
    // Flat on x–z, facing +y.
    static Mesh Plane(float width, float depth);
    // Flat on x–y, facing -z (towards a camera looking along +z).
    static Mesh Quad(float width, float height);

    // Shared unit primitives: one mesh per kind, so renderers that use them batch together.
    static const std::shared_ptr<const Mesh>& Primitive(PrimitiveType type);

private:
    std::uint32_t _id;
    std::uint32_t _version = 1;
};

using MeshRef = std::shared_ptr<const Mesh>;

inline MeshRef MakeMesh(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace engine
