// The forward renderer on OpenGL 3.3 core: shadow map, lit instanced scene, 2D overlay, into an offscreen frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SceneRenderer.h"

namespace engine {

class GlRenderer final : public SceneRenderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    // Needs the OpenGL context current on this thread. Returns false with `error` filled when the
    // context lacks what the renderer needs.
    bool Initialise(std::string* error);
    bool Ready() const { return _ready; }
    // Releases every GL object; call it while the context is still current.
    void Shutdown();

    // Copies the last frame onto the window's framebuffer. A window of another size than the frame (a
    // screenshot of a set size) shows it whole, kept in shape, with black bars.
    void Present(int windowWidth = 0, int windowHeight = 0);
    // Drawn last, straight in GL into the finished frame (bound as the framebuffer): a toolkit that renders
    // itself, such as the development build's debug panels. Screenshots see it.
    std::vector<std::function<void()>> glOverlays;
    // The last frame, rows top-down, RGBA.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // What Present left on the window's (back) framebuffer, `width` × `height` from its corner, rows top-down.
    bool ReadPresented(std::vector<std::uint8_t>& rgba, int width, int height) const;
    // Whether the GPU holds `texture` as it is now, so that its pixels in memory are no longer needed to draw it.
    bool Holds(const Texture2D& texture) const;

    int shadowMapSize = 2048;
    // The next this many frames are drawn without the shadow pass (nothing is shaded). A window's first frame
    // is: a software renderer builds the pass's shader the first time it draws it, a good part of that frame.
    int shadowlessFrames = 0;
    int samples = 4;                                      // multisampling of the scene; 0 switches it off
    Vector4 silhouetteColor{0.25f, 0.45f, 0.95f, 0.55f};  // what hidden silhouettes are drawn in

protected:
    void Submit(const Camera* camera) override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    bool _ready = false;
};

}  // namespace engine
