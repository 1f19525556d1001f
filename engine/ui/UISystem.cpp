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

namespace {
// Depth first in sibling order: the order things draw in, later on top. Nested canvases draw on their own.
template <typename Fn>
void Walk(const Transform& t, bool root, Fn&& fn) {
    const GameObject& go = t.gameObject;
    if (!go.ActiveInHierarchy()) return;
    if (!root && go.GetComponent<Canvas>()) return;
    fn(go);
    for (Transform* child : t.Children()) Walk(*child, false, fn);
}
}  // namespace

UISystem* UISystem::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->ui : nullptr;
}

void UISystem::CollectCanvases(const Scene& scene, std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : Canvas::All())
        if (c->IsActiveAndEnabled() && &c->GetScene() == &scene && c->Visible()) out.push_back(c);
    // The registry keeps no order; creation order keeps canvases of equal sorting order steady between frames.
    std::sort(out.begin(), out.end(),
              [](const Canvas* a, const Canvas* b) { return a->CreationOrder() < b->CreationOrder(); });
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool aw = a->renderMode == CanvasRenderMode::WorldSpace,
                   bw = b->renderMode == CanvasRenderMode::WorldSpace;
        if (aw != bw) return aw;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return aw && a->Depth() > b->Depth();
    });
}

void UISystem::Draw(const Scene& scene, Batch2D& batch) const {
    std::vector<Canvas*> canvases;
    CollectCanvases(scene, canvases);
    float scale = 0.0f;
    for (const Canvas* canvas : canvases)
        if (canvas->renderMode == CanvasRenderMode::ScreenSpace) scale = std::max(scale, canvas->ScaleFactor());
    if (scale > 0.0f) UIAtlas::Shared().FitDrawScale(scale);
    for (Canvas* canvas : canvases)
        Walk(canvas->transform, true, [&](const GameObject& go) {
            for (const auto& c : go.Components())
                if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) g->Populate(batch);
        });
}

Graphic* UISystem::HitTest(const Scene& scene, const Vector2& screenPoint) const {
    std::vector<Canvas*> canvases;
    CollectCanvases(scene, canvases);
    Graphic* hit = nullptr;
    // The last graphic drawn under the point is the one on top.
    for (Canvas* canvas : canvases)
        Walk(canvas->transform, true, [&](const GameObject& go) {
            for (const auto& c : go.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !g->IsActiveAndEnabled() || !g->raycastTarget) continue;
                if (RectTransform* r = g->Rect(); r && r->ContainsScreenPoint(screenPoint)) hit = g;
            }
        });
    return hit;
}

void UISystem::BeginFrame() {
    Scene* scene = Scene::Current();
    if (!_pointer || !scene) {
        _overUI = false;
        return;
    }
    const PointerState p = _pointer->Pointer();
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
