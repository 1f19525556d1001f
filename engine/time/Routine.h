// A delayed action started on a component: waits a number of seconds of game time, then runs once.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct Routine {
    float seconds = 0.0f;          // game time (scaled) unless `unscaled`
    std::function<void()> action;  // runs exactly once, unless the routine is stopped first
    bool unscaled = false;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
