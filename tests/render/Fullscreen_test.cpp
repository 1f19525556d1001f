// F11 on a desktop with no window manager (a bare X server): the window itself must cover the display, or the
// game draws a display-sized frame into the old window and the picture is cut off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/platform/Window.h"

namespace {

TEST(FullscreenTest, TheWindowCoversTheDisplayAndComesBackToItsPlace) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (xvfb-run)";
    engine::WindowOptions o;
    o.width = 300;
    o.height = 500;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << error;
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            window->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    settle();
    const engine::WindowRect before = window->Geometry();
    window->ToggleFullscreen();
    settle();
    ASSERT_TRUE(window->IsFullscreen());
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    EXPECT_GT(w, before.width);
    EXPECT_GT(h, before.height);
    EXPECT_EQ(window->Geometry(), before) << "what is kept is the place outside fullscreen";
    window->ToggleFullscreen();
    settle();
    EXPECT_FALSE(window->IsFullscreen());
    window->DrawableSize(w, h);
    EXPECT_EQ(w, before.width);
    EXPECT_EQ(h, before.height);
}

}  // namespace
