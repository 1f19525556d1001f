// A value between a minimum and a maximum, dragged along the slider's width; shows a fill and a handle.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
    ENGINE_COMPONENT(Slider, Selectable)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;    // stretched from the left to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Event<float> onValueChanged;

    float Value() const { return _value; }
    // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged when it changes.
    void SetValue(float value);
    // The same without raising onValueChanged (loading a setting into the panel).
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const Vector2& position) override;
    void OnPointerDrag(const Vector2& position) override;
    void Start() override { UpdateVisuals(); }

private:
    float Clean(float value) const;
    void UpdateVisuals();
    void SetFromPointer(const Vector2& position);
    float _value = 0.0f;
};

}  // namespace engine
