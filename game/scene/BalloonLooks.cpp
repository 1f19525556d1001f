#include "game/scene/BalloonLooks.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// What the balloon shows, as one number: the texts and which graphics are on.
void Collect(const engine::Transform& t, std::size_t& seed) {
    if (!t.gameObject.ActiveSelf()) return;
    for (const auto& c : t.gameObject.Components()) {
        if (const auto* text = engine::ComponentCast<engine::Text>(c.get()))
            Mix(seed, std::hash<std::string_view>{}(text->GetText()));
        else if (engine::ComponentCast<engine::Image>(c.get()))
            Mix(seed, reinterpret_cast<std::size_t>(c.get()));
    }
    for (const engine::Transform* child : t.Children()) Collect(*child, seed);
}
}  // namespace

float BalloonLooks::ScaleAt(float age, float punchAge) const {
    float scale = 1.0f;
    if (popSeconds > 0.0f && age < popSeconds)
        scale = popFrom + (1.0f - popFrom) * engine::Evaluate(engine::Ease::OutBack, age / popSeconds);
    if (punchAge >= 0.0f && punchSeconds > 0.0f && punchAge < punchSeconds) {
        const float k = punchAge / punchSeconds;
        scale *= 1.0f + punchAmount * std::sin(k * std::numbers::pi_v<float>) * (1.0f - k);
    }
    return scale;
}

void BalloonLooks::OnEnable() {
    _age = 0.0f;
    _punchAge = -1.0f;
    // Balloons side by side bob out of step: the phase comes from where the balloon hangs.
    const engine::Vector3 at = transform.Position();
    _phase = std::fmod(std::fabs(at.x * 1.3f + at.z * 0.7f), 2.0f * std::numbers::pi_v<float>);
    if (engine::Transform* l = look.Get()) {
        _signature = Signature();
        _seenContent = l->ContentVersion();
        l->SetLocalScale(engine::Vector3(ScaleAt(0.0f, -1.0f)));
    }
}

std::size_t BalloonLooks::Signature() const {
    std::size_t seed = 0;
    if (const engine::Transform* l = look.Get()) Collect(*l, seed);
    return seed;
}

void BalloonLooks::LateUpdate() {
    engine::Transform* l = look.Get();
    if (!l) return;
    const float dt = engine::Time::deltaTime();
    _age += dt;
    if (_punchAge >= 0.0f) {
        _punchAge += dt;
        if (_punchAge >= punchSeconds) _punchAge = -1.0f;
    }
    // Most frames nothing under the look changed at all; then the texts need no hashing.
    const bool contentChanged = l->ContentVersion() != _seenContent;
    _seenContent = l->ContentVersion();
    const std::size_t signature = contentChanged ? Signature() : _signature;
    if (signature != _signature) {
        _signature = signature;
        // While it is still popping up the change is part of its appearing. Counts that run down every
        // frame (a payment flowing) beat in a rhythm instead of restarting the punch each frame.
        const bool punching = _punchAge >= 0.0f && _punchAge < punchSeconds * 0.5f;
        if (_age >= popSeconds && !punching) _punchAge = 0.0f;
    }
    l->SetLocalScale(engine::Vector3(ScaleAt(_age, _punchAge)));
    if (auto* rect = l->gameObject.GetComponent<engine::RectTransform>()) {
        const float period = std::max(bobPeriod, 0.1f);
        rect->anchoredPosition.y = bobHeight * std::sin(2.0f * std::numbers::pi_v<float> * _age / period + _phase);
    }
}

}  // namespace game
