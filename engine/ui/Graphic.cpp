#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::Rect() const {
    return gameObject.GetComponent<RectTransform>();
}

void Graphic::AddQuad(Batch2D& batch, const Affine2D& m, const Texture2D* texture, const Vector2& min,
                      const Vector2& max, const Vector2& uvMin, const Vector2& uvMax, const Vector4& colour) {
    const Vector2 corners[4] = {m.Apply(min), m.Apply({max.x, min.y}), m.Apply(max), m.Apply({min.x, max.y})};
    batch.Quad(texture, corners, uvMin, uvMax, PackColor(colour));
}

}  // namespace engine
