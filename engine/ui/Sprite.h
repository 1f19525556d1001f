// A picture in a texture: where it sits (uv) and its natural size in pixels.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Sprite {
    std::string name;
    const Texture2D* texture = nullptr;
    Vector2 uvMin{0.0f};  // lower-left corner
    Vector2 uvMax{1.0f};  // upper-right corner
    Vector2 size{64.0f};
    // Sliced images: how much of each side (left, bottom, right, top, in units of `size`) is a corner or
    // edge that keeps its size while the middle stretches.
    Vector4 border{0.0f};
};

}  // namespace engine
