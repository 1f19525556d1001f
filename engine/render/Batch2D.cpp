/*
 * Appends shapes to shared vertex and index lists and groups neighbouring ones of the same texture
 * into one command, without reordering, so later shapes still draw on top.
 */
#include "engine/render/Batch2D.h"

namespace engine {

void Batch2D::Use(const Texture2D* texture, std::uint32_t addedIndices) {
    // Runs after the indices were appended, hence the subtraction. Two quads of one texture and
    // then a triangle of another give the runs (first 0, count 12) and (first 12, count 3).
    if (commands.empty() || commands.back().texture != texture)
        commands.push_back({texture, static_cast<std::uint32_t>(indices.size() - addedIndices), 0});
    commands.back().indexCount += addedIndices;
}

void Batch2D::Quad(const Texture2D* texture, const Vector2 corners[4], const Vector2& uvMin, const Vector2& uvMax,
                   std::uint32_t color) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({corners[0], {uvMin.x, uvMin.y}, color});
    vertices.push_back({corners[1], {uvMax.x, uvMin.y}, color});
    vertices.push_back({corners[2], {uvMax.x, uvMax.y}, color});
    vertices.push_back({corners[3], {uvMin.x, uvMax.y}, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    Use(texture, 6);
}

void Batch2D::Triangle(const Texture2D* texture, const Vertex2D& a, const Vertex2D& b, const Vertex2D& c) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    Use(texture, 3);
}

}  // namespace engine
