// Small shared utilities: the delayed call, the scene reload, a development log line, number formats, easing.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Routine.h"

namespace game {

class Helper {
public:
    // Start it on a component: it waits `seconds` of game time, then calls `callback` once, unless the
    // component is gone or deactivated by then.
    static engine::Routine DelayCoroutine(float seconds, std::function<void()> callback);

    // Discards every tween and reloads the active scene at the end of this frame.
    static void Reload();

    // Development builds only: the values joined by ", ".
    template <typename... Args>
    static void Log(const Args&... values) {
        if constexpr (engine::DevelopmentBuild) {
            std::string line;
            ((line += (line.empty() ? "" : ", ") + fmt::format("{}", values)), ...);
            engine::Log::Write(engine::LogLevel::Debug, line);
        }
    }

    // "999", "1.5K", "2.0M", "-2.5K"; "undefined" from 10^15 on.
    static std::string ToSiSuffixedString(double value);

    // Exponential approach: after every `baseTime` the distance left to `to` shrinks by (1 - coefficient).
    static float Gradually(float time, float coefficient, float baseTime, float from, float to);

    // The nearest T on the object itself or, walking upward, on its ancestors.
    template <typename T>
    static T* FindLowestAncestor(const engine::Transform& transform) {
        for (const engine::Transform* t = &transform; t; t = t->Parent())
            if (T* found = t->gameObject.GetComponent<T>()) return found;
        return nullptr;
    }

    static void DisableAllRenderersInsideOf(engine::Transform& containerTransform);
};

}  // namespace game
