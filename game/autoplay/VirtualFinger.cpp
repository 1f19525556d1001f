#include "game/autoplay/VirtualFinger.h"

namespace game::autoplay {

void VirtualFinger::Down(engine::Vector2 pixels) {
    if (_down) Up();
    // Each press is a new touch, as a screen reports it: a touch that ends and a new one that begins in the
    // same frame are two touches, not one.
    ++_id;
    _input.FeedTouch(_id, engine::TouchPhase::Began, pixels);
    _down = true;
    _at = pixels;
}

void VirtualFinger::MoveTo(engine::Vector2 pixels) {
    if (!_down) return Down(pixels);
    if (pixels == _at) return;
    _input.FeedTouch(_id, engine::TouchPhase::Moved, pixels);
    _at = pixels;
}

void VirtualFinger::Up() {
    if (!_down) return;
    _input.FeedTouch(_id, engine::TouchPhase::Ended, _at);
    _down = false;
}

}  // namespace game::autoplay
