// The UI's pointer taken from Input, so the UI and the game see the same presses (mouse, touch, virtual drag).
#pragma once

#include "engine/ui/PointerSource.h"

namespace engine {

// Input measures in window points, the UI in drawable pixels (more of them on high-DPI screens): the
// position is scaled from Input's screen size to Screen's.
class InputPointerSource final : public PointerSource {
public:
    PointerState Pointer() const override;
};

}  // namespace engine
