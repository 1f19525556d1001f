// A sprite or a plain colour filling its rectangle, optionally only partly (gauges, cool-down rings).
#pragma once

#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// Sliced keeps the sprite's border (its rounded corners) at its size and stretches only the middle.
enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    ENGINE_COMPONENT(Image, Graphic)
public:
    std::optional<Sprite> sprite;  // none: a solid colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: from the left; vertical: from the bottom; radial: clockwise from the top.
    bool fillClockwise = true;
    bool preserveAspect = false;

    float FillAmount() const { return _fillAmount; }
    // Clamped to [0, 1].
    void SetFillAmount(float amount);

    void Populate(Batch2D& batch) const override;

protected:
    void AddOwnDrawInputs(DrawInputs& in) const override;

private:
    float _fillAmount = 1.0f;
};

}  // namespace engine
