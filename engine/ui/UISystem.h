// Runs the UI each frame: feeds the pointer to the control under it and draws every canvas in order.
#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerSource.h"

namespace engine {

class Canvas;
class Graphic;
class Scene;
class Selectable;
class Transform;
class RectTransform;

class UISystem final : public EngineSystem {
public:
    UISystem() = default;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;
    // The engine context's UI system, or nullptr without a context. It sees no pointer until a run of the
    // app (or a test) gives it a source.
    static UISystem* Current();

    // Without a source the UI sees no pointer. The source must outlive its use here.
    void SetPointerSource(const PointerSource* source) {
        _pointer = source;
        _hitKnown = false;
    }

    // The topmost graphic that takes pointer hits at `screenPoint`, or nullptr.
    Graphic* HitTest(const Scene& scene, const Vector2& screenPoint) const;
    // Whether the pointer is over a hit-taking graphic (the joystick ignores presses there).
    bool IsPointerOverUI() const { return _overUI; }

    // Appends every active canvas's graphics: world canvases first, then screen canvases by sorting order.
    // Into an empty batch, the triangles of the last draw are re-used when nothing they are made from changed
    // since the draw before it.
    void Draw(const Scene& scene, Batch2D& batch) const;
    // How many draws made their triangles afresh rather than re-using the last ones.
    int BatchRebuilds() const { return _rebuilds; }

    void BeginFrame() override;
    void OnSceneUnload() override {
        _pressed.Reset();
        _hitKnown = false;
    }

private:
    struct CanvasEntry {
        Canvas* canvas;
        float depth;
    };
    // Lays out every active canvas of `scene` top-down, once, and lists its graphics in draw order. The
    // layout stays readable through the RectTransforms until EndPass.
    void BeginPass(const Scene& scene) const;
    void EndPass() const;
    void Visit(const Transform& t, RectTransform* parent, Canvas* canvas, bool root) const;

    const PointerSource* _pointer = nullptr;
    Ref<Selectable> _pressed;
    bool _overUI = false;
    // The pointer as last hit-tested: a pointer that did not move, press or release needs no new test.
    bool _hitKnown = false;
    PointerState _lastPointer;
    const Scene* _lastScene = nullptr;
    // Scratch of one pass, kept between frames so a steady frame allocates nothing.
    mutable std::vector<CanvasEntry> _canvases;
    mutable std::vector<Graphic*> _graphics;
    // What this draw's and the last draw's triangles are made from; the triangles of a draw at rest.
    mutable DrawInputs _inputs;
    mutable DrawInputs _lastInputs;
    mutable Batch2D _drawn;
    mutable bool _drawnValid = false;  // _drawn was made from _lastInputs
    mutable int _rebuilds = 0;
};

}  // namespace engine
