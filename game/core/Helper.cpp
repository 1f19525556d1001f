#include "game/core/Helper.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"

namespace game {

engine::Routine Helper::DelayCoroutine(float seconds, std::function<void()> callback) {
    engine::Routine r;
    r.seconds = seconds;
    r.action = std::move(callback);
    return r;
}

void Helper::Reload() {
    engine::Tweens::Clear();
    engine::SceneManager* scenes = engine::SceneManager::Current();
    if (!scenes) {
        engine::Log::Warning("Helper::Reload: no scene manager to reload with");
        return;
    }
    scenes->Load(scenes->ActiveSceneName());
}

std::string Helper::ToSiSuffixedString(double value) {
    if (value < 0) return fmt::format("-{}", ToSiSuffixedString(-value));
    if (value < 1e3) return fmt::format("{}", value);
    struct Step {
        double limit, divisor;
        const char* suffix;
    };
    static constexpr Step steps[] = {{1e6, 1e3, "K"}, {1e9, 1e6, "M"}, {1e12, 1e9, "G"}, {1e15, 1e12, "T"}};
    for (const Step& s : steps) {
        if (value < s.limit) {
            // One decimal, halves rounded away from zero like the decimal format the texts were written for.
            double tenths = std::round(value / s.divisor * 10.0);
            return fmt::format("{:.1f}{}", tenths / 10.0, s.suffix);
        }
    }
    return "undefined";
}

float Helper::Gradually(float time, float coefficient, float baseTime, float from, float to) {
    // A zero or negative base time would divide into NaN; it can only mean "arrive at once".
    if (!(baseTime > 0.0f)) return time > 0.0f ? to : from;
    float c = std::clamp(coefficient, 0.0f, 1.0f);
    float t = std::clamp(std::pow(1.0f - c, time / baseTime), 0.0f, 1.0f);
    return to + (from - to) * t;
}

void Helper::DisableAllRenderersInsideOf(engine::Transform& containerTransform) {
    // An object may hold more than one (a body and its accents).
    for (engine::Renderer* r : containerTransform.gameObject.GetComponents<engine::Renderer>()) r->SetEnabled(false);
    for (engine::Transform* child : containerTransform.Children()) DisableAllRenderersInsideOf(*child);
}

}  // namespace game
