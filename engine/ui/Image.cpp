/*
 * Turns a rectangle, a sprite or plain colour, and a fill amount into triangles on the screen.
 * Populate settles the texture and the rectangle first, then takes one of three paths: nine-part
 * slicing, a single quad that may be cut short, or a radial fan. Whatever it reads beyond the
 * shared inputs must also be recorded in AddOwnDrawInputs, or cached triangles would go stale.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN is caught first because clamp would let it through.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::AddOwnDrawInputs(DrawInputs& in) const {
    // The flag tells a missing sprite from a present one, whose fields follow only then.
    in.Add(sprite.has_value());
    if (sprite) in.Add(*sprite);
    in.Add(static_cast<int>(type));
    in.Add(static_cast<int>(fillMethod));
    in.Add(fillClockwise);
    in.Add(preserveAspect);
    in.Add(_fillAmount);
}

void Image::Populate(Batch2D& batch) const {
    RectTransform* rt = Rect();
    if (!rt) return;
    const Vector4 colour = DrawColor();
    if (colour.a <= 0.0f) return;
    UIRect r = rt->Rect();
    const Texture2D* tex = sprite ? sprite->texture : &UIAtlas::Shared().Texture();
    // Without a sprite both corners sit on the same white spot of the atlas, which leaves just the
    // colour.
    Vector2 uvMin = sprite ? sprite->uvMin : UIAtlas::Shared().WhiteUv();
    Vector2 uvMax = sprite ? sprite->uvMax : UIAtlas::Shared().WhiteUv();
    if (sprite && preserveAspect && sprite->size.x > 0.0f && sprite->size.y > 0.0f) {
        // The smaller ratio fits the whole sprite: 100 by 50 in a 200 by 200 rectangle gives k =
        // 2, so 200 by 100, centred with 50 free above and below.
        const float k = std::min(r.width / sprite->size.x, r.height / sprite->size.y);
        const Vector2 size = sprite->size * k;
        r = {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
    }
    if (type == ImageType::Sliced && sprite && sprite->size.x > 0.0f && sprite->size.y > 0.0f) {
        // Three columns and rows; a rectangle smaller than the corners shrinks them alike.
        const Vector4 b = sprite->border;
        // Borders are left, bottom, right, top. With 20 on both sides and a width of 30, k is 30 /
        // 40 = 0.75, so each side takes 15 and the middle column vanishes. The tiny minimum avoids
        // dividing by zero when there is no border.
        const float k = std::min({1.0f, r.width / std::max(b.x + b.z, 1e-6f), r.height / std::max(b.y + b.w, 1e-6f)});
        const float xs[4] = {r.x, r.x + b.x * k, r.x + r.width - b.z * k, r.x + r.width};
        const float ys[4] = {r.y, r.y + b.y * k, r.y + r.height - b.w * k, r.y + r.height};
        const Vector2 du = (uvMax - uvMin) / sprite->size;
        // Texture cuts use the full border, not the shrunk one, so small corners are scaled down
        // rather than cropped.
        const float us[4] = {uvMin.x, uvMin.x + b.x * du.x, uvMax.x - b.z * du.x, uvMax.x};
        const float vs[4] = {uvMin.y, uvMin.y + b.y * du.y, uvMax.y - b.w * du.y, uvMax.y};
        const Affine2D m = rt->LocalToScreen();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    AddQuad(batch, m, tex, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                            {us[i + 1], vs[j + 1]}, colour);
        return;
    }
    const float fill = type == ImageType::Filled ? _fillAmount : 1.0f;
    if (fill <= 0.0f) return;
    if (fill >= 1.0f || fillMethod != FillMethod::Radial360) {
        Vector2 lo = r.Min(), hi = r.Max();
        Vector2 uvLo = uvMin, uvHi = uvMax;
        if (fill < 1.0f && fillMethod == FillMethod::Horizontal) {
            hi.x = lo.x + r.width * fill;
            // The texture is cut in the same proportion as the quad, so a partial fill crops the
            // picture instead of squeezing it: 0.25 of a 200 wide image draws 50 units with the
            // first quarter of its u range.
            uvHi.x = uvMin.x + (uvMax.x - uvMin.x) * fill;
        } else if (fill < 1.0f && fillMethod == FillMethod::Vertical) {
            hi.y = lo.y + r.height * fill;
            uvHi.y = uvMin.y + (uvMax.y - uvMin.y) * fill;
        }
        AddQuad(batch, rt->LocalToScreen(), tex, lo, hi, uvLo, uvHi, colour);
        return;
    }
    // Radial: a fan from the centre, sweeping from the top; each step is a point on the rectangle's edge.
    const Affine2D m = rt->LocalToScreen();
    const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    auto edgePoint = [&](float angle) {
        const Vector2 dir(std::sin(angle), std::cos(angle));
        // Distance along the ray to the left or right side; a nearly vertical ray gets a huge
        // value so that the other side decides. In a 100 by 100 square at 45 degrees both are
        // about 70.7, which lands on the corner.
        const float sx = std::fabs(dir.x) > 1e-6f ? (r.width * 0.5f) / std::fabs(dir.x) : 1e9f;
        const float sy = std::fabs(dir.y) > 1e-6f ? (r.height * 0.5f) / std::fabs(dir.y) : 1e9f;
        return centre + dir * std::min(sx, sy);
    };
    auto vertex = [&](const Vector2& p) {
        const Vector2 t((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
        return Vertex2D{m.Apply(p), uvMin + (uvMax - uvMin) * t, PackColor(colour)};
    };
    // A quarter fill takes 16 steps of about 5.6 degrees; small fills still get four.
    const int steps = std::max(4, static_cast<int>(std::ceil(64.0f * fill)));
    // Angles grow from the top towards positive x, so a positive sweep runs clockwise.
    const float sweep = 2.0f * std::numbers::pi_v<float> * fill * (fillClockwise ? 1.0f : -1.0f);
    Vector2 prev = edgePoint(0.0f);
    for (int i = 1; i <= steps; ++i) {
        const Vector2 next = edgePoint(sweep * static_cast<float>(i) / static_cast<float>(steps));
        batch.Triangle(tex, vertex(centre), vertex(prev), vertex(next));
        prev = next;
    }
}

}  // namespace engine
