// Where the UI reads the primary pointer from; the input module (or a test) provides it.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct PointerState {
    Vector2 position{0.0f};  // screen pixels, origin bottom-left, y up
    bool pressed = false;    // went down this frame
    bool held = false;       // is down (also in the frame it went down)
    bool released = false;   // went up this frame
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual PointerState Pointer() const = 0;
};

// A pointer set by hand: tests, scripted runs, and the window until the input module feeds the UI.
class ManualPointer final : public PointerSource {
public:
    PointerState state;
    PointerState Pointer() const override { return state; }
    void Press(const Vector2& at) { state = {at, true, true, false}; }
    void Hold(const Vector2& at) { state = {at, false, true, false}; }
    void Release(const Vector2& at) { state = {at, false, false, true}; }
    void Idle() { state.pressed = state.released = false; }
};

}  // namespace engine
