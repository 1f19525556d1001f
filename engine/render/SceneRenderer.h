// What the frame loop renders with: the GPU forward renderer, or the null renderer that only counts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/Batch2D.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Camera;
class Scene;

// The one directional light of the shop.
struct LightSettings {
    Vector3 direction = glm::normalize(Vector3(-0.35f, -1.0f, 0.45f));  // the way the light travels
    Vector3 color{0.62f, 0.60f, 0.55f};
    Vector3 ambient{0.52f, 0.54f, 0.60f};
    float shadowStrength = 0.55f;
};

class SceneRenderer : public EngineSystem {
public:
    LightSettings light;
    // Filled after the scene and drawn over it (UI canvases, the debug overlay), in this order.
    std::vector<std::function<void(Batch2D&)>> overlays;

    // Pixels of the frame being drawn (the window's drawable size).
    void SetViewport(int width, int height);
    int ViewportWidth() const { return _width; }
    int ViewportHeight() const { return _height; }

    // The view that draws when no Camera is active: a tilted orthographic look at the origin.
    static void DefaultView(Vector3& position, Quaternion& rotation, float& orthographicSize);

    void Render() override;
    // Off: frames are walked and batched (and counted) but not drawn, as when nobody will see them (the
    // frames of a screenshot run before the one it keeps).
    bool drawFrames = true;
    const RenderQueue& Queue() const { return _queue; }
    const Batch2D& Overlay() const { return _overlay; }

protected:
    // Draws what Render() has prepared; the null renderer draws nothing.
    virtual void Submit(const Camera* camera) = 0;
    // Fills this frame's figures with the draw calls Submit would make.
    void Count();
    RenderQueue _queue;
    Batch2D _overlay;
    int _width = 720, _height = 1280;
};

// Headless: walks and batches like the real thing and reports the draw calls it would have made.
class NullRenderer final : public SceneRenderer {
protected:
    void Submit(const Camera* camera) override;
};

}  // namespace engine
