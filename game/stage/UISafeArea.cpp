/*
 * Turns the screen's safe area from pixels into anchor fractions on enable, then keeps the bottom
 * edge raised by the banner's height on every update. OnEnable stores the RectTransform that
 * ApplyBanner works on; without one, both leave the layout alone.
 */
#include "game/stage/UISafeArea.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/publishing/VelkaPublishing.h"

namespace game {

void UISafeArea::OnEnable() {
    _rectTransform = engine::Ref<engine::RectTransform>(gameObject.GetComponent<engine::RectTransform>());
    engine::RectTransform* rect = _rectTransform.Get();
    if (!rect) {
        engine::Log::Warning("{}: UISafeArea needs a RectTransform", gameObject.Name());
        return;
    }
    const engine::ScreenRect area = engine::Screen::safeArea();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // With no extra size the rectangle spans exactly its anchors: on a screen 1000 pixels wide, a
    // safe area from 50 to 950 gives 0.05 and 0.95.
    rect->sizeDelta = engine::Vector2(0.0f);
    rect->anchorMax = engine::Vector2(area.xMax / w, area.yMax / h);
    rect->anchorMin = engine::Vector2(area.xMin / w, area.yMin / h);
    ApplyBanner();
}

void UISafeArea::Update() {
    ApplyBanner();
}

void UISafeArea::ApplyBanner() {
    engine::RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    // The facade answers in screen pixels; the rectangle's offsets are in its canvas's scaled units.
    float b = VelkaPublishing::GetBannerAdHeight();
    if (const engine::Canvas* canvas = gameObject.GetComponentInParent<engine::Canvas>()) b /= canvas->ScaleFactor();
    const engine::Vector2 lower = rect->OffsetMin();
    // A 150 pixel banner at scale factor 3 gives an offset of 50.
    if (!engine::math::Approximately(lower.y, b)) rect->SetOffsetMin(engine::Vector2(lower.x, b));
}

}  // namespace game
