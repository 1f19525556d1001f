#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/SdlInput.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool focused = true;
    bool minimised = false;
    bool fullscreen = false;
    bool controllers = false;  // SDL's game-controller subsystem was started for this window
};

Window::Window() : _impl(std::make_unique<Impl>()) {}

Window::~Window() {
    if (_impl->context) SDL_GL_DeleteContext(_impl->context);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    if (_impl->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string what) -> std::unique_ptr<Window> {
        if (error) *error = std::move(what) + ": " + SDL_GetError();
        return nullptr;
    };
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // With no display at all, asking SDL would only make it probe (and complain about) every backend.
    if (options.allowOffscreen && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!options.allowOffscreen) return fail("no display");
        // A test without a display can still render through the EGL off-screen driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!ok) return fail("no display and no off-screen driver");
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // the choice was for this window only
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to drivers that show nothing (off-screen, dummy) by itself; that is no display for a player.
    if (!options.allowOffscreen && driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = "no display (only the " + std::string(driver) + " video driver is available)";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // Gamepads steer and rumble; without the subsystem the game is still playable by mouse, touch and keys.
    w->_impl->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!w->_impl->controllers) Log::Warning("Gamepads are not available: {}", SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    int width = options.width, height = options.height;
    SDL_Rect usable;
    // A phone-shaped window taller than the desktop is scaled down to fit, keeping its shape.
    if (!options.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0 &&
        (width > usable.w || height > usable.h)) {
        const float k = 0.95f * std::min(float(usable.w) / float(width), float(usable.h) / float(height));
        width = static_cast<int>(float(width) * k);
        height = static_cast<int>(float(height) * k);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->_impl->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->_impl->window) return fail("cannot create the window");
    w->_impl->context = SDL_GL_CreateContext(w->_impl->window);
    if (!w->_impl->context) return fail("cannot create an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(w->_impl->window, w->_impl->context);
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Info("Vsync is not available here; frames are paced by the loop");
    return w;
}

Window::Events Window::Poll(Input* input) {
    Events out;
    Impl& d = *_impl;
    const bool wasPaused = Paused();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const bool taken = eventFilter && eventFilter(&e);
        if (input && !taken) FeedSdlEvent(e, *input);
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        d.focused = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        d.focused = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        d.minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        d.minimised = false;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        out.quit = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
                break;
            default:
                break;
        }
    }
    out.pauseChanged = Paused() != wasPaused;
    return out;
}

void* Window::SdlWindow() const {
    return _impl->window;
}
void* Window::GlContext() const {
    return _impl->context;
}

bool Window::Paused() const {
    return !_impl->focused || _impl->minimised;
}
bool Window::Minimised() const {
    return _impl->minimised;
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(_impl->window, &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(_impl->window, &width, &height);
}

float Window::Dpi() const {
    float ddpi = 96.0f;
    const int display = SDL_GetWindowDisplayIndex(_impl->window);
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return 96.0f;
    return ddpi;
}

void Window::ToggleFullscreen() {
    Impl& d = *_impl;
    d.fullscreen = !d.fullscreen;
    if (SDL_SetWindowFullscreen(d.window, d.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Fullscreen could not be switched: {}", SDL_GetError());
        d.fullscreen = !d.fullscreen;
    }
}

bool Window::IsFullscreen() const {
    return _impl->fullscreen;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_impl->window);
}

std::string Window::Renderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(name ? name : "?") + ", OpenGL " + (version ? version : "?");
}

std::string Window::VideoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "?";
}

}  // namespace engine
