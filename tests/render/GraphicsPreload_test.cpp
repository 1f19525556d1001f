// The window and the OpenGL stack's loading ahead: a window notes what its context runs on for the next start's
// preload, and opens through GLX when EGL cannot give it a context.
#include "engine/platform/GraphicsPreload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/Window.h"
#include "support/TempDir.h"

namespace {

using engine::GraphicsPreload;

engine::WindowOptions Hidden() {
    engine::WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    o.vsync = false;
    o.allowOffscreen = true;
    return o;
}

TEST(GraphicsPreloadWindow, NotesTheDriverItsContextRunsOn) {
    testing_support::TempDir dir;
    // Whatever a note from elsewhere says, the window writes what it found.
    testing_support::WriteFile(dir / "gl-libraries", "nosuch_dri.so\n");
    {
        GraphicsPreload preload(dir.Path());
        preload.Wait();
        std::string error;
        auto window = engine::Window::Open(Hidden(), &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        if (window->Renderer().find("llvmpipe") == std::string::npos &&
            window->Renderer().find("softpipe") == std::string::npos)
            GTEST_SKIP() << "not on a Mesa software renderer: " << window->Renderer();
    }
    const auto names = GraphicsPreload::NamesFrom(testing_support::ReadFile(dir / "gl-libraries"));
    ASSERT_TRUE(names);
    EXPECT_TRUE(std::any_of(names->begin(), names->end(), [](const std::string& n) { return n.ends_with("_dri.so"); }))
        << testing_support::ReadFile(dir / "gl-libraries");
    EXPECT_EQ(std::find(names->begin(), names->end(), "nosuch_dri.so"), names->end());
}

TEST(GraphicsPreloadWindow, OpensThroughGlxWhenEglCannot) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display";
    // SDL's own variable for the EGL library: a library that is not there is EGL refusing.
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1", 1);
    std::string error;
    auto window = engine::Window::Open(Hidden(), &error);
    unsetenv("SDL_VIDEO_EGL_DRIVER");
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->VideoDriver(), "x11");
    // The same context as through EGL: the fallback starts the video again, which resets what was asked for.
    EXPECT_NE(window->Renderer().find("Core Profile"), std::string::npos) << window->Renderer();
}

}  // namespace
