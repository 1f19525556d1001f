#include "game/stage/DragHint.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {

void DragHint::OnEnable() {
    _phase = 0.0f;
    // A hint once dismissed stays away, even when its instruction is shown again.
    if (_playerDragged) gameObject.SetActive(false);
}

void DragHint::Update() {
    // The pointer that closed the start panel may still be down: only travel while held counts.
    if (engine::Input::GetPointerDown()) {
        _pressed = true;
        _pressPosition = engine::Input::PointerPosition();
    } else if (!engine::Input::GetPointer()) {
        _pressed = false;
    }
    if (_pressed && glm::length(engine::Input::PointerPosition() - _pressPosition) >= dragThreshold) {
        _playerDragged = true;
        gameObject.SetActive(false);
        return;
    }

    _phase = std::fmod(_phase + engine::Time::unscaledDeltaTime(), period);
    const float t = _phase / period;
    // 0–15 %: pressing at the start; 15–70 %: dragging out; 70–100 %: lifted and resting, then back.
    const float along = t < 0.15f ? 0.0f : t < 0.7f ? (t - 0.15f) / 0.55f : 1.0f;
    const float eased = along * along * (3.0f - 2.0f * along);
    const engine::Vector2 dir = glm::length(direction) > 1e-4f ? glm::normalize(direction) : engine::Vector2{0, 1};
    const bool down = t < 0.75f;
    if (engine::RectTransform* f = finger.Get()) {
        f->anchoredPosition = dir * (distance * eased) + engine::Vector2{0.0f, down ? 0.0f : 14.0f};
        const float press = t < 0.15f ? 1.0f - 0.12f * (t / 0.15f) : down ? 0.88f : 1.0f;
        f->transform.SetLocalScale(engine::Vector3{press, press, 1.0f});
    }
    if (engine::RectTransform* s = touchSpot.Get()) s->gameObject.SetActive(down);
}

}  // namespace game
