#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

UISystem* UISystem::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->ui : nullptr;
}

void UISystem::BeginPass(const Scene& scene) const {
    _canvases.clear();
    _graphics.clear();
    // The scene's list of active canvases; reading it changes nothing drawn, hence the const scene.
    for (Canvas* c : const_cast<Scene&>(scene).Active<Canvas>()) {
        // One projection per world canvas: visible when in front of the camera, farther ones drawn first.
        const float depth = c->Depth();
        if (c->renderMode == CanvasRenderMode::WorldSpace && !(depth > 0.0f)) continue;
        _canvases.push_back({c, depth});
    }
    // World canvases first, then by sorting order; farther world canvases first; then creation order, which
    // keeps canvases of equal order steady between frames.
    std::sort(_canvases.begin(), _canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        const bool aw = a.canvas->renderMode == CanvasRenderMode::WorldSpace,
                   bw = b.canvas->renderMode == CanvasRenderMode::WorldSpace;
        if (aw != bw) return aw;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        if (aw && a.depth != b.depth) return a.depth > b.depth;
        return a.canvas->CreationOrder() < b.canvas->CreationOrder();
    });
    RectTransform::_activePass = ++RectTransform::_passes;
    for (const CanvasEntry& e : _canvases) Visit(e.canvas->transform, nullptr, e.canvas, true);
}

void UISystem::EndPass() const {
    RectTransform::_activePass = 0;
}

// Depth first in sibling order: the order things draw in, later on top. Nested canvases draw on their own.
void UISystem::Visit(const Transform& t, RectTransform* parent, Canvas* canvas, bool root) const {
    const GameObject& go = t.gameObject;
    if (!go.ActiveInHierarchy()) return;
    Canvas* own = go.GetComponent<Canvas>();
    if (!root && own) return;
    RectTransform* rect = go.GetComponent<RectTransform>();
    if (rect) rect->LayOut(parent, own, canvas);
    for (const auto& c : go.Components())
        if (auto* g = ComponentCast<Graphic>(c.get())) _graphics.push_back(g);
    for (Transform* child : t.Children()) Visit(*child, rect, canvas, false);
}

void UISystem::Draw(const Scene& scene, Batch2D& batch) const {
    // The atlas is drawn again finer when the HUD is shown larger than it was drawn for, so text stays crisp.
    float scale = 0.0f;
    for (const Canvas* canvas : scene.Active<Canvas>())
        if (canvas->renderMode == CanvasRenderMode::ScreenSpace) scale = std::max(scale, canvas->ScaleFactor());
    if (scale > 0.0f) UIAtlas::Shared().FitDrawScale(scale);
    BeginPass(scene);
    // A HUD at rest makes the same triangles frame after frame, so what they are made from is written down
    // while the layout is known, and compared with the last frame's. Triangles are kept once two frames in a
    // row agree: while something moves (a pulsing button), keeping them would only cost a copy a frame.
    _inputs.Clear();
    _inputs.Add(UIAtlas::Shared().Generation());
    for (const Graphic* g : _graphics) {
        _inputs.Add(static_cast<const void*>(g));
        const bool shown = g->IsActiveAndEnabled();
        _inputs.Add(shown);
        if (shown) g->AddDrawInputs(_inputs);
    }
    const bool atRest = _inputs == _lastInputs;
    // Only what stands alone in its batch can be handed out again as it was.
    const bool empty = batch.vertices.empty() && batch.indices.empty() && batch.commands.empty();
    if (empty && atRest && _drawnValid) {
        batch.vertices = _drawn.vertices;
        batch.indices = _drawn.indices;
        batch.commands = _drawn.commands;
    } else {
        ++_rebuilds;
        for (Graphic* g : _graphics)
            if (g->IsActiveAndEnabled()) g->Populate(batch);
        _drawnValid = empty && atRest;
        if (_drawnValid) {
            // Room to spare, so a HUD that grows a little later keeps its frames free of allocations.
            auto keep = [](auto& to, const auto& from) {
                if (to.capacity() < from.size()) to.reserve(from.size() * 2);
                to = from;
            };
            keep(_drawn.vertices, batch.vertices);
            keep(_drawn.indices, batch.indices);
            keep(_drawn.commands, batch.commands);
        }
    }
    _lastInputs.words.swap(_inputs.words);
    EndPass();
}

Graphic* UISystem::HitTest(const Scene& scene, const Vector2& screenPoint) const {
    BeginPass(scene);
    Graphic* hit = nullptr;
    // The last graphic drawn under the point is the one on top.
    for (Graphic* g : _graphics) {
        if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
        if (RectTransform* r = g->Rect(); r && r->ContainsScreenPoint(screenPoint)) hit = g;
    }
    EndPass();
    return hit;
}

void UISystem::BeginFrame() {
    Scene* scene = Scene::Current();
    if (!_pointer || !scene) {
        _overUI = false;
        return;
    }
    const PointerState p = _pointer->Pointer();
    // A pointer that only rests (or drags a control already pressed) keeps what it was over; a press or a
    // release always looks again, so a control that appeared under a resting pointer is still hit.
    const bool changed = !_hitKnown || scene != _lastScene || p.pressed || p.released ||
                         p.position != _lastPointer.position || p.held != _lastPointer.held;
    _lastPointer = p;
    _lastScene = scene;
    if (!changed) {
        if (p.held)
            if (Selectable* s = _pressed.Get()) s->OnPointerDrag(p.position);
        return;
    }
    _hitKnown = true;
    Graphic* hit = HitTest(*scene, p.position);
    _overUI = hit != nullptr;
    Selectable* under = hit ? hit->gameObject.GetComponentInParent<Selectable>() : nullptr;
    if (under && !under->IsActiveAndEnabled()) under = nullptr;

    if (p.pressed) {
        if (under && under->IsInteractable()) {
            _pressed = Ref<Selectable>(under);
            under->OnPointerDown(p.position);
        } else {
            _pressed.Reset();
        }
    } else if (p.held) {
        if (Selectable* s = _pressed.Get()) s->OnPointerDrag(p.position);
    }
    if (p.released) {
        if (Selectable* s = _pressed.Get()) {
            _pressed.Reset();
            s->OnPointerUp(p.position, s == under);
        }
    }
}

}  // namespace engine
