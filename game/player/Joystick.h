// The on-screen joystick: shown while the player drags, its ring at the drag start, its knob toward the drag.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

// Positions are anchored positions in pixels measured from the centre of the joystick's own rectangle,
// which spans the screen (y up). The drawing side reads them through onChanged.
class Joystick : public engine::Component {
    ENGINE_COMPONENT(Joystick, engine::Component)
public:
    // Size of the ring image's rectangle, pixels; the knob reaches its edge at full deflection.
    engine::Vector2 outerSize{240.0f, 240.0f};

    void SetVisible(bool isVisible);
    // viewport: a point in viewport units; the ring is centred on the same point of the screen.
    void SetOuterPosition(engine::Vector2 viewport);
    // vector: the knob's offset from the ring's centre, length at most 1.
    void SetInnerPosition(engine::Vector2 vector);

    bool IsVisible() const { return _visible; }
    engine::Vector2 OuterAnchoredPosition() const { return _outer; }
    engine::Vector2 InnerAnchoredPosition() const { return _inner; }
    // Screen pixels from the bottom-left corner, for drawing.
    engine::Vector2 RingScreenPosition() const;
    engine::Vector2 KnobScreenPosition() const { return RingScreenPosition() + _inner; }

    // The drawing hook: called after every change of visibility or placement.
    std::function<void(const Joystick&)> onChanged;

    void Start() override;

private:
    engine::Vector2 RectSize() const;
    void Changed();

    bool _visible = false;
    engine::Vector2 _outer{0.0f};
    engine::Vector2 _inner{0.0f};
};

}  // namespace game
