// Runs the UI each frame: feeds the pointer to the control under it and draws every canvas in order.
#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerSource.h"

namespace engine {

class Canvas;
class Graphic;
class Scene;
class Selectable;

class UISystem final : public EngineSystem {
public:
    UISystem() = default;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;
    // The engine context's UI system, or nullptr without a context. It sees no pointer until a run of the
    // app (or a test) gives it a source.
    static UISystem* Current();

    // Without a source the UI sees no pointer. The source must outlive its use here.
    void SetPointerSource(const PointerSource* source) { _pointer = source; }

    // The topmost graphic that takes pointer hits at `screenPoint`, or nullptr.
    Graphic* HitTest(const Scene& scene, const Vector2& screenPoint) const;
    // Whether the pointer is over a hit-taking graphic (the joystick ignores presses there).
    bool IsPointerOverUI() const { return _overUI; }

    // Appends every active canvas's graphics: world canvases first, then screen canvases by sorting order.
    void Draw(const Scene& scene, Batch2D& batch) const;

    void BeginFrame() override;
    void OnSceneUnload() override { _pressed.Reset(); }

private:
    void CollectCanvases(const Scene& scene, std::vector<Canvas*>& out) const;
    const PointerSource* _pointer = nullptr;
    Ref<Selectable> _pressed;
    bool _overUI = false;
};

}  // namespace engine
