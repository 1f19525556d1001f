// Dear ImGui on the game's window: draws every live DebugPanel into the finished frame and keeps presses on
// a panel away from the game.
#pragma once

#include <memory>

namespace engine {

class Window;
class GlRenderer;

class DebugOverlay {
public:
    // Joins the toolkit to the window and the renderer; nullptr (with a warning) when it cannot start.
    static std::unique_ptr<DebugOverlay> Open(Window& window, GlRenderer& renderer);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

private:
    DebugOverlay(Window& window, GlRenderer& renderer);
    bool HandleEvent(const void* sdlEvent);
    void Draw();

    Window& _window;
    GlRenderer& _renderer;
    bool _started = false;
};

}  // namespace engine
