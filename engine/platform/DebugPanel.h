// Developer panels over the game, drawn with an immediate-mode toolkit in development builds. A panel is a
// component: while it is active and enabled, its OnDebugGui runs once every drawn frame and builds its widgets
// through DebugGui. Headless runs and tests draw nothing: the widgets then report no change, so what a panel
// does lives in the logic it calls, not in the drawing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class DebugPanel : public Component {
    ENGINE_COMPONENT(DebugPanel, Component)
public:
    virtual void OnDebugGui() {}
};

// The widgets, for OnDebugGui. Each returns whether the user changed or pressed it in this frame.
namespace DebugGui {

// Whether a toolkit draws at all (a window with the debug panels installed).
bool Active();
// A window placed at `anchor` (fractions of the screen, from the top left) by its own `pivot`, sized to
// its contents. End it whatever Begin returned.
bool Begin(const char* title, Vector2 anchor, Vector2 pivot, bool titleBar = true);
void End();
bool Button(const char* label);
bool SliderFloat(const char* label, float& value, float minValue, float maxValue, const char* format = "%.2f");
bool Checkbox(const char* label, bool& value);
bool Combo(const char* label, int& selected, const std::vector<std::string>& items);
void Text(std::string_view text);
void Separator();
void SameLine();

}  // namespace DebugGui

}  // namespace engine
