// Base of everything a canvas draws (images, texts): colour, a tint set by buttons, pointer hits.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
    ENGINE_COMPONENT(Graphic, Component)
public:
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;  // whether the pointer can hit it

    // The colour it draws with: its own times the tint (the pressed or disabled look of a button).
    Vector4 DrawColor() const { return color * _tint; }
    void SetTint(const Vector4& tint) { _tint = tint; }
    const Vector4& Tint() const { return _tint; }

    RectTransform* Rect() const;
    // Appends its triangles in screen pixels.
    virtual void Populate(Batch2D& batch) const = 0;

protected:
    // A quad covering `min`..`max` of the element's own space, mapped to the screen by `toScreen`
    // (the rectangle's LocalToScreen, computed once per graphic).
    static void AddQuad(Batch2D& batch, const Affine2D& toScreen, const Texture2D* texture, const Vector2& min,
                        const Vector2& max, const Vector2& uvMin, const Vector2& uvMax, const Vector4& colour);

private:
    Vector4 _tint{1.0f};
};

}  // namespace engine
