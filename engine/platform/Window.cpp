#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/platform/GraphicsPreload.h"
#include "engine/platform/SdlInput.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool focused = true;
    bool minimised = false;
    bool fullscreen = false;
    WindowRect windowed;       // the last place and size outside fullscreen
    bool controllers = false;  // SDL's game-controller subsystem was started for this window
};

Window::Window() : _impl(std::make_unique<Impl>()) {}

Window::~Window() {
    if (_impl->context) SDL_GL_DeleteContext(_impl->context);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    if (_impl->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// EGL could not give a window its context on X11; GLX from then on.
bool g_eglRefused = false;

// Starts SDL's video; empty when it worked, else what failed.
std::string StartVideo(bool allowOffscreen) {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // With no display at all, asking SDL would only make it probe (and complain about) every backend.
    if (allowOffscreen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // On X11, SDL's GLX path makes a throwaway context of its own just to list the extensions, half the window's
    // making with a software renderer; through EGL the same driver opens without it. SDL takes the choice when
    // the video starts. GLX stays the way when EGL cannot give the window its context, and whenever the player
    // chose with SDL's own variable.
    if (!g_eglRefused && !std::getenv("SDL_VIDEO_X11_FORCE_EGL")) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    std::string failed;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!allowOffscreen) {
            failed = "no display";
        } else {
            // A test without a display can still render through the EGL off-screen driver.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) failed = "no display and no off-screen driver";
        }
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // the choice was for this window only
    return failed;
}

}  // namespace

EventsStart::EventsStart() : _started(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {}

EventsStart::~EventsStart() {
    if (_started) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string what) -> std::unique_ptr<Window> {
        if (error) *error = std::move(what) + ": " + SDL_GetError();
        return nullptr;
    };
    const bool eglFirst = !g_eglRefused && !std::getenv("SDL_VIDEO_X11_FORCE_EGL");
    if (std::string failed = StartVideo(options.allowOffscreen); !failed.empty()) return fail(failed);
    StartupTimeline::Note("video ready");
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
    StartupTimeline::Note("gamepads ready");
    std::vector<WindowRect> usable;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0) usable.push_back({b.x, b.y, b.w, b.h});
    }
    WindowRect place{0, 0, options.width, options.height};
    bool positioned = false;
    if (!options.sizeGiven) {
        place = WindowGeometry::Place(options.kept, usable, options.width, options.height);
        positioned = !usable.empty() || options.kept;
    } else if (!options.hidden && !usable.empty() &&
               (place.width > usable.front().width || place.height > usable.front().height)) {
        // A phone-shaped window taller than the desktop is scaled down to fit, keeping its shape.
        const WindowRect& d = usable.front();
        const float k = 0.95f * std::min(float(d.width) / float(place.width), float(d.height) / float(place.height));
        place.width = static_cast<int>(float(place.width) * k);
        place.height = static_cast<int>(float(place.height) * k);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    const int x = positioned ? place.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = positioned ? place.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const char* failed = nullptr;
    auto make = [&] {
        // Set for each try: starting the video again resets them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Everything is drawn into the renderer's own framebuffers and only blitted to the window, so the
        // window's depth buffer (a frame's worth of memory) would never be read.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        w->_impl->window = SDL_CreateWindow(options.title.c_str(), x, y, place.width, place.height, flags);
        if (!w->_impl->window) {
            failed = "cannot create the window";
            return false;
        }
        StartupTimeline::Note("window made");
        w->_impl->context = SDL_GL_CreateContext(w->_impl->window);
        if (!w->_impl->context) {
            failed = "cannot create an OpenGL 3.3 core context";
            return false;
        }
        return true;
    };
    if (!make() && eglFirst && driver && std::string_view(driver) == "x11") {
        Log::Info("OpenGL through EGL is not available ({}); using GLX", SDL_GetError());
        g_eglRefused = true;
        if (w->_impl->window) SDL_DestroyWindow(w->_impl->window);
        w->_impl->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
        make();
    }
    if (!w->_impl->context) return fail(failed);
    SDL_GL_MakeCurrent(w->_impl->window, w->_impl->context);
    StartupTimeline::Note("GL context");
    // SDL's X11 video runs GL through GLX unless told otherwise; its other desktop drivers through EGL.
    const bool glx =
        driver && std::string_view(driver) == "x11" && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
    GraphicsPreload::NoteLibrariesInUse(glx ? "GLX" : "EGL");
    w->_impl->windowed = w->Geometry();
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

WindowRect Window::Geometry() const {
    if (_impl->fullscreen) return _impl->windowed;
    WindowRect r;
    SDL_GetWindowPosition(_impl->window, &r.x, &r.y);
    SDL_GetWindowSize(_impl->window, &r.width, &r.height);
    return r;
}

void Window::ToggleFullscreen() {
    Impl& d = *_impl;
    if (!d.fullscreen) d.windowed = Geometry();
    const bool on = !d.fullscreen;
    // On X11, SDL's desktop fullscreen asks the window manager to resize the window and meanwhile takes the
    // display's size as the window's; with no window manager nothing resizes, and the game draws a display-sized
    // frame into the old window, cut off. Covering the display with a borderless window ourselves works with
    // or without one (window managers take a borderless window of the display's size as fullscreen).
    if (VideoDriver() == "x11") {
        const int display = std::max(0, SDL_GetWindowDisplayIndex(d.window));
        SDL_Rect b;
        if (on && SDL_GetDisplayBounds(display, &b) != 0) {
            Log::Warning("Fullscreen could not be switched: {}", SDL_GetError());
            return;
        }
        SDL_SetWindowBordered(d.window, on ? SDL_FALSE : SDL_TRUE);
        if (on) {
            SDL_SetWindowPosition(d.window, b.x, b.y);
            SDL_SetWindowSize(d.window, b.w, b.h);
        } else {
            SDL_SetWindowSize(d.window, d.windowed.width, d.windowed.height);
            SDL_SetWindowPosition(d.window, d.windowed.x, d.windowed.y);
        }
        SDL_RaiseWindow(d.window);
        d.fullscreen = on;
        return;
    }
    if (SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Fullscreen could not be switched: {}", SDL_GetError());
        return;
    }
    d.fullscreen = on;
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
