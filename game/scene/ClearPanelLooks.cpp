/*
 * Turns one clock into the whole celebration: OnEnable resets it and applies the starting pose,
 * then LateUpdate advances it and applies the pose for the new age. Poses are computed from the
 * age, not added to the previous frame, so they don't drift with the frame rate. The rays' own
 * alphas must be recorded before the first Apply overwrites them.
 */
#include "game/scene/ClearPanelLooks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
using engine::math::Scatter;

// Gives 0 before the step starts and 1 once it is over; a zero length becomes a jump at `from`
// instead of a division by zero.
float Progress(float age, float from, float seconds) {
    return seconds > 0.0f ? std::clamp((age - from) / seconds, 0.0f, 1.0f) : (age >= from ? 1.0f : 0.0f);
}
}  // namespace

void ClearPanelLooks::OnEnable() {
    // Apply overwrites these alphas, so they are read again only if the number of rays changes; a
    // reopening could otherwise take a half-faded value as full. A missing image stores 0 to keep
    // the indices aligned.
    if (_rayAlpha.size() != rayImages.size()) {
        _rayAlpha.clear();
        for (const auto& image : rayImages) _rayAlpha.push_back(image ? image->color.a : 0.0f);
    }
    _age = 0.0f;
    Apply(0.0f);
}

void ClearPanelLooks::LateUpdate() {
    _age += engine::Time::deltaTime();
    Apply(_age);
}

void ClearPanelLooks::Apply(float age) {
    constexpr float pi = std::numbers::pi_v<float>;
    if (engine::Image* s = shade.Get()) {
        // Reset first, because the next line multiplies the alpha in place and would otherwise
        // compound every frame.
        s->color = shadeColour;
        s->color.a *= engine::Evaluate(engine::Ease::OutQuad, Progress(age, 0.0f, SHADE_SECONDS));
    }
    if (engine::Transform* c = card.Get()) {
        const float k = Progress(age, 0.0f, CARD_SECONDS);
        // At rest exactly its size, not a rounding away from it.
        const float scale =
            k < 1.0f ? CARD_FROM + (1.0f - CARD_FROM) * engine::Evaluate(engine::Ease::OutBack, k) : 1.0f;
        c->SetLocalScale(engine::Vector3(scale));
    }

    // The rays burst out as the stamp lands, then keep turning slowly while the panel is up.
    const float burst = Progress(age, LAND_AT, RAYS_SECONDS);
    if (engine::Transform* r = rays.Get()) {
        r->SetLocalScale(engine::Vector3(engine::Evaluate(engine::Ease::OutBack, burst)));
        const float turned = std::max(age - LAND_AT, 0.0f) * RAYS_TURN;
        r->SetLocalEulerAngles({0.0f, 0.0f, std::fmod(turned, 360.0f)});
    }
    for (std::size_t i = 0; i < rayImages.size() && i < _rayAlpha.size(); ++i)
        if (engine::Image* image = rayImages[i].Get()) image->color.a = _rayAlpha[i] * burst;

    for (std::size_t i = 0; i < stars.size(); ++i) {
        engine::Transform* star = stars[i].Get();
        if (!star) continue;
        // The third star starts 0.1 + 2 * 0.16 = 0.42 seconds after the stamp lands.
        const float k = Progress(age, STAR_FIRST + STAR_GAP * static_cast<float>(i), STAR_SECONDS);
        star->SetLocalScale(engine::Vector3(engine::Evaluate(engine::Ease::OutBack, k)));
        // Each lands with a little twist that settles flat.
        star->SetLocalEulerAngles({0.0f, 0.0f, (1.0f - engine::Evaluate(engine::Ease::OutCubic, k)) * 40.0f});
    }

    // Confetti flung out of the card when the stamp lands, falling and spinning, gone when it has fallen.
    const float t = age - LAND_AT;
    const bool flying = t >= 0.0f && t < CONFETTI_SECONDS;
    for (std::size_t i = 0; i < confetti.size(); ++i) {
        engine::Transform* piece = confetti[i].Get();
        if (!piece) continue;
        if (piece->gameObject.ActiveSelf() != flying) piece->gameObject.SetActive(flying);
        if (!flying) continue;
        // Seeds depend only on the index, so nothing is stored per piece: piece 0 uses 1, 2 and 3,
        // piece 1 uses 4, 5 and 6.
        const auto n = static_cast<unsigned>(i);
        const float around = 2.0f * pi * (static_cast<float>(i) / static_cast<float>(confetti.size())) +
                             0.4f * (Scatter(n * 3u + 1u) - 0.5f);
        const float speed = 700.0f + 600.0f * Scatter(n * 3u + 2u);
        // The lift favours upward flight: at speed 700, straight up gives 910 and straight down
        // only -210.
        const engine::Vector2 v{std::cos(around) * speed, std::sin(around) * speed * 0.8f + 350.0f};
        if (auto* rect = piece->gameObject.GetComponent<engine::RectTransform>())
            rect->anchoredPosition = confettiFrom + v * t + engine::Vector2(0.0f, -0.5f * CONFETTI_GRAVITY * t * t);
        const float spin = (Scatter(n * 3u + 3u) - 0.5f) * 1400.0f;
        piece->SetLocalEulerAngles({0.0f, 0.0f, std::fmod(around * 57.3f + spin * t, 360.0f)});
        // Full size until 0.78 seconds into the flight, half at 1.04, nothing at 1.3.
        const float fade = 1.0f - Progress(t, CONFETTI_SECONDS * 0.6f, CONFETTI_SECONDS * 0.4f);
        piece->SetLocalScale(engine::Vector3(fade, fade, 1.0f));
    }

    // Once the stamp is down, a glow breathes behind the next button.
    if (engine::Image* glow = buttonGlow.Get()) {
        const float on = Progress(age, LAND_AT, 0.3f);
        // Starts at 0 on landing and peaks 0.6 seconds later, so the alpha swings between 0.2 and
        // 0.6 once `on` reaches 1.
        const float breath = 0.5f - 0.5f * std::cos(2.0f * pi * std::max(age - LAND_AT, 0.0f) / GLOW_PERIOD);
        glow->color.a = on * (0.2f + 0.4f * breath);
        glow->transform.SetLocalScale(engine::Vector3(1.0f + 0.08f * breath, 1.0f + 0.16f * breath, 1.0f));
    }
}

}  // namespace game
