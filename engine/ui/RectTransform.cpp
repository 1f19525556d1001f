/*
 * Works out where a UI element lies, from its anchors, pivot, position and size delta to its
 * matrix into screen pixels. Size() and LocalToScreen() climb from parent to parent until a canvas
 * or a missing parent rectangle ends the chain. LayOut() stores the same results for a walk that
 * goes parents first, and while Laid() holds the getters return those instead of climbing. Both
 * routes repeat the same formulas, so a change to one must be made in the other.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Moves only the lower-left corner: the size shrinks by delta and the position shifts by the share
// that keeps OffsetMax. With pivot 0.5, size 100 and position 0, setting -30 gives delta 20, size
// 80 and position 10; OffsetMax stays 50.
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

// A Canvas on this object ends the chain even when the object has a parent. Just the direct parent
// is looked at, so one without a RectTransform also gives nullptr.
RectTransform* RectTransform::ParentRect() const {
    if (Laid()) return _laidParent;
    if (gameObject.GetComponent<Canvas>()) return nullptr;
    Transform* parent = transform.Parent();
    return parent ? parent->gameObject.GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    if (Laid()) return _laidCanvas;
    return gameObject.GetComponentInParent<Canvas>();
}

Vector2 RectTransform::Size() const {
    if (Laid()) return _laidSize;
    if (Canvas* own = gameObject.GetComponent<Canvas>(); own && own->renderMode == CanvasRenderMode::ScreenSpace)
        return own->CanvasSize();
    // Stretched anchors turn sizeDelta into a margin: under a parent 200 wide, anchors 0 to 1 with
    // sizeDelta -20 give 180.
    if (RectTransform* parent = ParentRect()) return parent->Size() * (anchorMax - anchorMin) + sizeDelta;
    return sizeDelta;
}

UIRect RectTransform::Rect() const {
    const Vector2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2D RectTransform::OwnMap() const {
    const Vector3 s = transform.LocalScale();
    const Quaternion& q = transform.LocalRotation();
    // Most elements are never turned; the Euler conversion and its sine and cosine are skipped for them.
    if (q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return Affine2D::Scale(Vector2(s.x, s.y));
    const float angle = transform.LocalEulerAngles().z * Deg2Rad;
    return Affine2D::Scale(Vector2(s.x, s.y)) * Affine2D::Rotate(angle);
}

Affine2D RectTransform::LocalToScreen() const {
    if (Laid()) return _laidToScreen;
    if (Canvas* canvas = gameObject.GetComponent<Canvas>()) return canvas->RootToScreen(*this);
    RectTransform* parent = ParentRect();
    if (!parent) return Affine2D::Translate(anchoredPosition) * OwnMap();
    const UIRect pr = parent->Rect();
    // The anchor reference: the point of the anchors' span that lines up with this element's pivot.
    const Vector2 lo = pr.Min() + Vector2(pr.width, pr.height) * anchorMin;
    const Vector2 hi = pr.Min() + Vector2(pr.width, pr.height) * anchorMax;
    // For a parent spanning -100 to 100, anchors 0.25 and 0.75 give -50 and 50; pivot 0 picks -50,
    // pivot 0.5 picks 0.
    const Vector2 reference = lo + (hi - lo) * pivot;
    return parent->LocalToScreen() * Affine2D::Translate(reference + anchoredPosition) * OwnMap();
}

void RectTransform::LayOut(RectTransform* parent, Canvas* own, Canvas* canvas) const {
    _laidParent = own ? nullptr : parent;
    _laidCanvas = canvas;
    if (own) {
        _laidSize = own->renderMode == CanvasRenderMode::ScreenSpace ? own->CanvasSize() : sizeDelta;
        _laidToScreen = own->RootToScreen(*this);
    } else if (parent) {
        // The parent was laid earlier in this walk, so its size and matrix are read, not recomputed.
        const Vector2 ps = parent->Size();
        _laidSize = ps * (anchorMax - anchorMin) + sizeDelta;
        const Vector2 prMin = -parent->pivot * ps;
        const Vector2 lo = prMin + ps * anchorMin, hi = prMin + ps * anchorMax;
        const Vector2 reference = lo + (hi - lo) * pivot;
        _laidToScreen = parent->LocalToScreen() * Affine2D::Translate(reference + anchoredPosition) * OwnMap();
    } else {
        _laidSize = sizeDelta;
        _laidToScreen = Affine2D::Translate(anchoredPosition) * OwnMap();
    }
    // Recorded last, once the fields above are filled.
    _laidPass = _activePass;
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
    // When the matrix cannot be inverted, the element counts as not hit.
    if (!LocalToScreen().Inverse(inverse)) return false;
    return Rect().Contains(inverse.Apply(screenPoint));
}

RectTransform& EnsureRect(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return *r;
    return object.AddComponent<RectTransform>();
}

}  // namespace engine
