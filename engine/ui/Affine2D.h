// A 2D affine map (scale, rotation, translation) from a UI element's own space to canvas pixels.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Affine2D {
    // x' = a x + c y + tx, y' = b x + d y + ty
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine2D Translate(const Vector2& t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    static Affine2D Scale(const Vector2& s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }
    static Affine2D Rotate(float radians) {
        const float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0.0f, 0.0f};
    }
    Vector2 Apply(const Vector2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // A collapsed map (zero scale) has no inverse; the caller gets false and nothing is hit.
    bool Inverse(Affine2D& out) const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        const float inv = 1.0f / det;
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
};

}  // namespace engine
