// Easing curves: t in [0, 1] to eased progress.
#pragma once

#include <cmath>
#include <numbers>

namespace engine {

enum class Ease {
    Unset,  // the default below
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutBounce,
};

// Tweens that name no ease use OutQuad: quick start, soft landing, the usual default of tweening libraries.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Inline: every tween evaluates one per frame.
inline float Evaluate(Ease ease, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    // The ends are returned exactly, so rounding in cos or pow cannot leave a tween just short of
    // its end value.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        // Unset is tied to OutQuad by this label, not through DefaultEase, so a new default has to
        // be changed in both places.
        case Ease::Unset:
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Two mirrored halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            // Dips below zero before rising: t = 0.4 gives about -0.1.
            return c3 * t * t * t - c1 * t * t;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            // InBack mirrored, so it overshoots instead: t = 0.6 gives about 1.1.
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutBounce: {
            // Four parabolas joined where each reaches 1. As n1 is d1 squared, the first gets
            // there at t = 1 / d1; the others are shifted to their own low points of 0.75, 0.9375
            // and 0.984375.
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1.0f / d1) return n1 * t * t;
            if (t < 2.0f / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return t;
}

}  // namespace engine
