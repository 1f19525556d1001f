#include "game/stage/PanelScaler.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void PanelScaler::Start() {
    auto* rect = gameObject.GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Log::Warning("{}: PanelScaler needs a RectTransform", gameObject.Name());
        return;
    }
    // A design height of zero would blow the panel up to an infinite scale.
    if (!(originalHeight > 0.0f) || !std::isfinite(originalHeight)) {
        engine::Log::Warning("{}: PanelScaler originalHeight must be positive, not {}", gameObject.Name(),
                             originalHeight);
        return;
    }
    const float r = rect->Rect().height / originalHeight;
    transform.SetLocalScale(engine::Vector3(r, r, r));
    if (!keepChildrenScale) return;
    if (r <= 0.0f) {
        // The panel is collapsed; dividing its children by zero would only poison their scales.
        engine::Log::Warning("{}: PanelScaler panel has no height; its children keep their scale", gameObject.Name());
        return;
    }
    for (engine::Transform* child : transform.Children()) child->SetLocalScale(child->LocalScale() * (1.0f / r));
}

}  // namespace game
