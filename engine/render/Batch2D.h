// Screen-space triangles for the UI and overlays, drawn in order after the scene (pixels, origin bottom-left).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Vertex2D {
    Vector2 position;  // pixels
    Vector2 uv;
    std::uint32_t color;  // RGBA8, R in the lowest byte
};

inline std::uint32_t PackColor(const Vector4& c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

class Batch2D {
public:
    struct Command {
        const Texture2D* texture;
        std::uint32_t firstIndex;
        std::uint32_t indexCount;
    };

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // A quad given by its four corners (bottom-left, bottom-right, top-right, top-left) and uv rectangle.
    void Quad(const Texture2D* texture, const Vector2 corners[4], const Vector2& uvMin, const Vector2& uvMax,
              std::uint32_t color);
    // A triangle fan's worth of vertices already laid out; used by radial fills.
    void Triangle(const Texture2D* texture, const Vertex2D& a, const Vertex2D& b, const Vertex2D& c);

    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Command> commands;  // consecutive runs of one texture; each is one draw call

private:
    void Use(const Texture2D* texture, std::uint32_t addedIndices);
};

}  // namespace engine
