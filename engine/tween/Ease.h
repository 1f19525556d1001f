// Easing curves: t in [0, 1] to eased progress.
#pragma once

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

float Evaluate(Ease ease, float t);

}  // namespace engine
