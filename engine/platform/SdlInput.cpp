/*
 * Translates one SDL event at a time into the matching Input feed and tells the caller whether it
 * was used. Mouse and finger positions are turned into Input's bottom-left space using the screen
 * size Input reports, so that size has to be set before the first pointer event. Keys pass through
 * a fixed table, and stick axes are scaled to -1..1 and joined into one vector, which is kept
 * between calls.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {

// SDL measures from the top-left, y down; Input from the bottom-left, y up.
Vector2 FromWindow(float x, float y) {
    // In a window 720 high, a y of 100 from the top becomes 620 from the bottom.
    const Vector2 screen = Input::ScreenSize();
    return {x, screen.y - y};
}

// Returns false and leaves key unset for a key outside the table, so test the result before
// reading it. Scancodes name positions on the keyboard, so the W, A, S, D block stays in place on
// other layouts.
bool KeyOf(SDL_Scancode code, Key& key) {
    switch (code) {
        case SDL_SCANCODE_W:
            key = Key::W;
            return true;
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_S:
            key = Key::S;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        default:
            return false;
    }
}

// The range is lopsided, -32768 to 32767, so each side is divided by its own limit: both ends
// reach exactly -1 and 1, and 0 stays 0.
float Axis(Sint16 v) {
    return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f;
}

}  // namespace

bool FeedSdlEvent(const SDL_Event& event, Input& input) {
    // SDL reports one axis per event, so the last value of the other is kept here; without it a
    // move along x would reset y.
    static Vector2 stick{0.0f};
    switch (event.type) {
        case SDL_WINDOWEVENT:
            // SDL sends this for every change of size, also one made by the program itself, while
            // its RESIZED event leaves those out.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                input.SetScreenSize({static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)});
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.FeedFocusLost();
                return true;
            }
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            input.FeedMouseButton(event.type == SDL_MOUSEBUTTONDOWN,
                                  FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.FeedMouseMotion(FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            // Finger coordinates are normalised to the window.
            const Vector2 screen = Input::ScreenSize();
            // A finger a quarter of the way down, y 0.25, in a window 720 high lands at 0.75 * 720
            // = 540.
            const Vector2 p(event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y);
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            input.FeedTouch(static_cast<std::int64_t>(event.tfinger.fingerId), phase, p);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key;
            // A held key keeps sending key-down events; the repeats are dropped so that Input sees
            // one press and one release.
            if (event.key.repeat || !KeyOf(event.key.keysym.scancode, key)) return false;
            input.FeedKey(key, event.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // A pad reports its axes only once opened; SDL keeps it until the process ends.
            SDL_GameControllerOpen(event.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stick.x = Axis(event.caxis.value);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stick.y = -Axis(event.caxis.value);  // SDL's stick y points down
            } else {
                return false;
            }
            input.FeedStick(stick);
            return true;
        default:
            return false;
    }
}

}  // namespace engine
