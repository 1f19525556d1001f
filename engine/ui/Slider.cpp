/*
 * Keeps a value inside its range and shows it through the anchors of a fill and a handle. Pointer
 * positions become a 0 to 1 fraction of the width and go through SetValue(), which stores and
 * redraws before it raises the event, so listeners see the new state.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

float Slider::Clean(float value) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp would let NaN through, and NaN never equals _value, so it is replaced first.
    if (std::isnan(value)) value = lo;
    value = std::clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    return value;
}

void Slider::SetValue(float value) {
    const float v = Clean(value);
    if (v == _value) return;
    _value = v;
    UpdateVisuals();
    onValueChanged.Raise(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clean(value);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Also holds for a reversed range: from 10 down to 0, value 7 gives -3 / -10 = 0.3.
    return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = Vector2(0.0f, fill->anchorMin.y);
        fill->anchorMax = Vector2(t, fill->anchorMax.y);
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = Vector2(t, handle->anchorMin.y);
        handle->anchorMax = Vector2(t, handle->anchorMax.y);
    }
}

void Slider::SetFromPointer(const Vector2& position) {
    RectTransform* rt = gameObject.GetComponent<RectTransform>();
    Affine2D inverse;
    if (!rt || !rt->LocalToScreen().Inverse(inverse)) return;
    const UIRect r = rt->Rect();
    if (r.width <= 0.0f) return;
    // r.x is minus pivot times width: at width 200 and pivot 0.5, local x 50 gives (50 + 100) /
    // 200 = 0.75.
    SetNormalizedValue((inverse.Apply(position).x - r.x) / r.width);
}

void Slider::OnPointerDown(const Vector2& position) {
    Selectable::OnPointerDown(position);
    // The base class sets the press only when interactable, so a disabled slider ignores the
    // pointer.
    if (IsPressed()) SetFromPointer(position);
}

void Slider::OnPointerDrag(const Vector2& position) {
    if (IsPressed()) SetFromPointer(position);
}

}  // namespace engine
