#include "game/stage/WorldMapArrow.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Helper.h"

namespace game {

namespace {
// A quarter turn counter-clockwise: from the way from `from` to `to`, the side the arc bulges to.
engine::Vector2 QuarterTurn(const engine::Vector2& v) {
    return {-v.y, v.x};
}

engine::Vector2 Slerp(const engine::Vector2& a, const engine::Vector2& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return glm::mix(a, b, t);
    const float angle = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
    const float length = glm::mix(la, lb, t);
    if (angle < 1e-5f) return glm::normalize(glm::mix(a, b, t)) * length;
    const engine::Vector2 na = a / la, nb = b / lb;
    const float s = std::sin(angle);
    return (na * (std::sin((1.0f - t) * angle) / s) + nb * (std::sin(t * angle) / s)) * length;
}
}  // namespace

WorldMapArrow::Placement WorldMapArrow::PlaceMark(const engine::Vector2& from, const engine::Vector2& to, int i,
                                                  int k) {
    const float d = glm::distance(from, to);
    const engine::Vector2 dir = d > 1e-6f ? (to - from) / d : engine::Vector2(1.0f, 0.0f);
    const engine::Vector2 centre = (from + to) * 0.5f + QuarterTurn(dir) * (d * 0.5f);
    const float t = (static_cast<float>(i) + 1.0f) / (static_cast<float>(k) + 1.5f);
    const engine::Vector2 offset = Slerp(from - centre, to - centre, t);
    Placement p;
    p.position = centre + offset;
    const float r = glm::length(offset);
    if (r > 1e-6f) p.up = QuarterTurn(offset / r);
    return p;
}

void WorldMapArrow::Show(const engine::Vector2& from, const engine::Vector2& to) {
    gameObject.SetActive(true);
    // The marks hang from the arrow's own rectangle; the points are given in its parent's.
    engine::Vector2 origin{0.0f};
    if (auto* rect = gameObject.GetComponent<engine::RectTransform>()) origin = rect->anchoredPosition;
    const int k = static_cast<int>(arrowImages.size());
    for (int i = 0; i < k; ++i) {
        engine::Image* mark = arrowImages[static_cast<std::size_t>(i)].Get();
        if (!mark) continue;
        const Placement p = PlaceMark(from, to, i, k);
        engine::RectTransform& rect = engine::EnsureRect(mark->gameObject);
        rect.anchoredPosition = p.position - origin;
        // The mark's up (0, 1) turned by the angle about z lands on `up`.
        const float degrees = glm::degrees(std::atan2(-p.up.x, p.up.y));
        mark->transform.SetLocalEulerAngles({0.0f, 0.0f, degrees});
    }
}

void WorldMapArrow::OnEnable() {
    StartBlinkCycle();
}

void WorldMapArrow::StartBlinkCycle() {
    // Routines end with the arrow's activity, so a hidden arrow stops blinking by itself.
    const int k = static_cast<int>(arrowImages.size());
    for (auto& mark : arrowImages)
        if (mark) mark->gameObject.SetActive(false);
    for (int i = 0; i < k; ++i) {
        engine::Ref<engine::Image> mark = arrowImages[static_cast<std::size_t>(i)];
        StartCoroutine(Helper::DelayCoroutine(static_cast<float>(i + 1) * FRAME_INTERVAL, [mark] {
            if (engine::Image* m = mark.Get()) m->gameObject.SetActive(true);
        }));
    }
    StartCoroutine(Helper::DelayCoroutine(static_cast<float>(k + 1) * FRAME_INTERVAL, [this] { StartBlinkCycle(); }));
}

}  // namespace game
