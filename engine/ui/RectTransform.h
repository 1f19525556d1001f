// A UI element's rectangle: anchors in its parent's rectangle, pivot, anchored position and size delta.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class Canvas;

struct UIRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // x, y: the lower-left corner
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform, Component)
public:
    Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle, lower-left
    Vector2 anchorMax{0.5f, 0.5f};  // upper-right
    Vector2 pivot{0.5f, 0.5f};      // fraction of this rectangle that anchoredPosition places
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};  // size beyond what the anchors span

    // Distances of the lower-left and upper-right corners from their anchors; setting one keeps the other.
    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);
    // Anchors at the parent's corners and no offsets: fills the parent.
    void Stretch();
    void SetAnchors(const Vector2& min, const Vector2& max) {
        anchorMin = min;
        anchorMax = max;
    }

    // This rectangle in its own space (the pivot at the origin).
    UIRect Rect() const;
    Vector2 Size() const;
    // The RectTransform of the parent object, or nullptr at a canvas root.
    RectTransform* ParentRect() const;
    // The canvas this element draws on (the nearest in its parents, itself included).
    Canvas* GetCanvas() const;
    // Own space → screen pixels, local scale, z rotation and the canvas's scale factor included.
    Affine2D LocalToScreen() const;
    // Lower-left, lower-right, upper-right, upper-left in screen pixels.
    void GetScreenCorners(Vector2 out[4]) const;
    bool ContainsScreenPoint(const Vector2& screenPoint) const;
};

// The RectTransform of `object`, added when it has none.
RectTransform& EnsureRect(class GameObject& object);

}  // namespace engine
