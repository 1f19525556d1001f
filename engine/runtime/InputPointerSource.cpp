/*
 * Passes Input's pointer on to the UI, scaling only its position.
 */
#include "engine/runtime/InputPointerSource.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace engine {

PointerState InputPointerSource::Pointer() const {
    const Vector2 in = Input::ScreenSize();
    // 800 pixels across 400 points double x; a zero size keeps 1 instead of dividing by it.
    const Vector2 scale(in.x > 0.0f ? static_cast<float>(Screen::width()) / in.x : 1.0f,
                        in.y > 0.0f ? static_cast<float>(Screen::height()) / in.y : 1.0f);
    return {Input::PointerPosition() * scale, Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp()};
}

}  // namespace engine
