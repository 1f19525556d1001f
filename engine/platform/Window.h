// The desktop window with its OpenGL 3.3 core context (SDL2 stays behind this header).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/WindowGeometry.h"

namespace engine {

struct WindowOptions {
    std::string title = "Linen Dash";
    int width = 720;  // logical size; the drawable may be larger on high-DPI screens
    int height = 1280;
    // Without it the window opens where `kept` says (checked against the displays), else at the default size.
    bool sizeGiven = true;
    std::optional<WindowRect> kept;
    bool hidden = false;
    bool vsync = true;
    // Without a display, try a display-less driver so off-screen rendering still works (tests).
    bool allowOffscreen = false;
};

class Input;

// SDL's events, started ahead of the first window. Starting them opens SDL's D-Bus connection, the video's
// one use of the dynamic loader: done first, it does not wait behind a thread that keeps the loader busy
// loading libraries. Holds the events until it goes.
class EventsStart {
public:
    EventsStart();
    ~EventsStart();
    EventsStart(const EventsStart&) = delete;
    EventsStart& operator=(const EventsStart&) = delete;

private:
    bool _started = false;
};

class Window {
public:
    // nullptr with `error` filled when no window or context can be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    struct Events {
        bool quit = false;
        bool pauseChanged = false;  // focus or minimised state changed; see Paused()
    };
    // Handles everything queued since the last call; F11 toggles fullscreen here. With `input`, every
    // event is also fed to it (mouse, touch, keys, gamepad, resizes, focus), each with its own position:
    // Input is where the pointer is read.
    Events Poll(Input* input = nullptr);
    bool Paused() const;     // unfocused or minimised
    bool Minimised() const;  // nothing to draw into
    void DrawableSize(int& width, int& height) const;
    // In window points: what SDL's mouse and window events measure in (smaller than the drawable on high-DPI).
    void WindowSize(int& width, int& height) const;
    float Dpi() const;
    // Where the window is when not fullscreen: what the next run should open at.
    WindowRect Geometry() const;
    void ToggleFullscreen();
    bool IsFullscreen() const;
    void SwapBuffers();
    std::string Renderer() const;     // the GL renderer's name, for the log
    std::string VideoDriver() const;  // SDL's video driver (x11, wayland, offscreen)

    // For the platform's own overlays (the debug panels): the SDL window and its GL context.
    void* SdlWindow() const;
    void* GlContext() const;
    // Sees every event before the game's input does; returning true keeps a press (never a release) from it.
    std::function<bool(const void* sdlEvent)> eventFilter;

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
