// A hidden window with a GL renderer joined to an engine, and the pixels of the frame it last drew:
// what the GPU tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UISystem.h"

namespace testing_support {

class GpuFrame {
public:
    GpuFrame(int width, int height) : W(width), H(height) {}
    ~GpuFrame() { Close(); }
    GpuFrame(const GpuFrame&) = delete;
    GpuFrame& operator=(const GpuFrame&) = delete;

    // Opens the window (off-screen where there is no display) and joins the renderer, and the UI's
    // drawing, to `engine`. Empty when it worked; otherwise why not, for GTEST_SKIP.
    std::string Open(engine::Engine& engine, engine::UISystem& ui, int samples = -1) {
        engine::WindowOptions o;
        o.width = W;
        o.height = H;
        o.hidden = true;
        o.vsync = false;
        o.allowOffscreen = true;
        std::string error;
        window = engine::Window::Open(o, &error);
        if (!window) return "no display: " + error;
        if (!renderer.Initialise(&error)) return "no usable OpenGL: " + error;
        engine::Screen::SetSize(W, H);
        renderer.SetViewport(W, H);
        if (samples >= 0) renderer.samples = samples;
        _engine = &engine;
        engine.AddSystem(renderer);
        engine.SetRendering(true);
        renderer.overlays.push_back([&engine, &ui](engine::Batch2D& b) { ui.Draw(engine.GetScene(), b); });
        return {};
    }
    void Close() {
        if (!_engine) return;
        _engine->SetRendering(false);
        _engine->RemoveSystem(renderer);
        renderer.Shutdown();
        _engine = nullptr;
    }

    // Runs `frames` frames and reads back the last one.
    void Draw(int frames = 1) {
        _engine->Run(frames, 1.0f / 60.0f);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
    }
    const std::uint8_t* At(int x, int yFromTop) const {
        return &pixels[(static_cast<std::size_t>(yFromTop) * W + x) * 4];
    }
    // Share of the rectangle [x0, x1) × [y0, y1) (rows from the top) whose pixels are all above `level`:
    // white text on a dark panel.
    float WhiteShare(int x0, int y0, int x1, int y1, int level) const {
        int white = 0, total = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++total)
                if (At(x, y)[0] > level && At(x, y)[1] > level && At(x, y)[2] > level) ++white;
        return total ? static_cast<float>(white) / static_cast<float>(total) : 0.0f;
    }

    // How many colours the frame holds, counted at 4 bits a channel: a blank or flat frame has a handful.
    int DistinctColours() const {
        std::vector<bool> seen(4096, false);
        int distinct = 0;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const int key = (pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4);
            if (!seen[static_cast<std::size_t>(key)]) {
                seen[static_cast<std::size_t>(key)] = true;
                ++distinct;
            }
        }
        return distinct;
    }

    const int W, H;
    std::unique_ptr<engine::Window> window;
    engine::GlRenderer renderer;
    std::vector<std::uint8_t> pixels;

private:
    engine::Engine* _engine = nullptr;
};

}  // namespace testing_support
