/*
 * Supplies what the kinds of graphic share: finding their rectangle, recording the inputs of their
 * triangles for comparison between frames, and turning a rectangle of their own space into a
 * screen quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

RectTransform* Graphic::Rect() const {
    return gameObject.GetComponent<RectTransform>();
}

void DrawInputs::Add(const Sprite& sprite) {
    Add(static_cast<const void*>(sprite.texture));
    Add(sprite.uvMin);
    Add(sprite.uvMax);
    Add(sprite.size);
    Add(sprite.border);
}

void Graphic::AddDrawInputs(DrawInputs& in) const {
    in.Add(DrawColor());
    RectTransform* rt = Rect();
    // Recorded even when null, so gaining or losing the rectangle counts as a change.
    in.Add(static_cast<const void*>(rt));
    if (rt) {
        const UIRect r = rt->Rect();
        in.Add(r.x);
        in.Add(r.y);
        in.Add(r.width);
        in.Add(r.height);
        const Affine2D m = rt->LocalToScreen();
        for (const float f : {m.a, m.b, m.c, m.d, m.tx, m.ty}) in.Add(f);
    }
    AddOwnDrawInputs(in);
}

void Graphic::AddQuad(Batch2D& batch, const Affine2D& m, const Texture2D* texture, const Vector2& min,
                      const Vector2& max, const Vector2& uvMin, const Vector2& uvMax, const Vector4& colour) {
    // Each corner is mapped separately, going round from min through (max.x, min.y), so a rotated
    // element keeps its shape.
    const Vector2 corners[4] = {m.Apply(min), m.Apply({max.x, min.y}), m.Apply(max), m.Apply({min.x, max.y})};
    batch.Quad(texture, corners, uvMin, uvMax, PackColor(colour));
}

}  // namespace engine
