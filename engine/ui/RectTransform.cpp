#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetOffsetMin(const Vector2& value) {
    const Vector2 delta = value - OffsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (Vector2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 delta = value - OffsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    sizeDelta = Vector2(0.0f);
    anchoredPosition = Vector2(0.0f);
}

RectTransform* RectTransform::ParentRect() const {
    if (gameObject.GetComponent<Canvas>()) return nullptr;
    Transform* parent = transform.Parent();
    return parent ? parent->gameObject.GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return gameObject.GetComponentInParent<Canvas>();
}

Vector2 RectTransform::Size() const {
    if (Canvas* own = gameObject.GetComponent<Canvas>(); own && own->renderMode == CanvasRenderMode::ScreenSpace)
        return own->CanvasSize();
    if (RectTransform* parent = ParentRect()) return parent->Size() * (anchorMax - anchorMin) + sizeDelta;
    return sizeDelta;
}

UIRect RectTransform::Rect() const {
    const Vector2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2D RectTransform::LocalToScreen() const {
    const Vector3 s = transform.LocalScale();
    const float angle = transform.LocalEulerAngles().z * Deg2Rad;
    const Affine2D own = Affine2D::Scale(Vector2(s.x, s.y)) * Affine2D::Rotate(angle);
    if (Canvas* canvas = gameObject.GetComponent<Canvas>()) return canvas->RootToScreen(*this);
    RectTransform* parent = ParentRect();
    if (!parent) return Affine2D::Translate(anchoredPosition) * own;
    const UIRect pr = parent->Rect();
    // The anchor reference: the point of the anchors' span that lines up with this element's pivot.
    const Vector2 lo = pr.Min() + Vector2(pr.width, pr.height) * anchorMin;
    const Vector2 hi = pr.Min() + Vector2(pr.width, pr.height) * anchorMax;
    const Vector2 reference = lo + (hi - lo) * pivot;
    return parent->LocalToScreen() * Affine2D::Translate(reference + anchoredPosition) * own;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    const UIRect r = Rect();
    const Affine2D m = LocalToScreen();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x + r.width, r.y});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x, r.y + r.height});
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    Affine2D inverse;
    if (!LocalToScreen().Inverse(inverse)) return false;
    return Rect().Contains(inverse.Apply(screenPoint));
}

RectTransform& EnsureRect(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return *r;
    return object.AddComponent<RectTransform>();
}

}  // namespace engine
