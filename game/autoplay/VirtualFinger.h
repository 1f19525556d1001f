// A finger on the screen for the bot: presses, drags and lifts fed to the engine's input exactly where a
// person's touches arrive, so everything downstream (UI, joystick, recordings) sees a touch.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace game::autoplay {

class VirtualFinger {
public:
    explicit VirtualFinger(engine::Input& input, std::int64_t fingerId = 7) : _input(input), _id(fingerId) {}

    // Positions in the input's pixels (origin bottom-left, y up).
    void Down(engine::Vector2 pixels);
    void MoveTo(engine::Vector2 pixels);
    void Up();
    bool IsDown() const { return _down; }
    engine::Vector2 Position() const { return _at; }

private:
    engine::Input& _input;
    std::int64_t _id;
    bool _down = false;
    engine::Vector2 _at{0.0f};
};

}  // namespace game::autoplay
