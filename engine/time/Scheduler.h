// Delayed calls, routines and repeating calls by name, each owned by a component and run on the main loop.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"

namespace engine {

class Component;

class Scheduler {
public:
    Scheduler();
    // The engine context's scheduler, or nullptr without a context.
    static Scheduler* Current();

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    RoutineHandle StartInvoke(Component& owner, std::string name, std::function<void()> fn, float firstDelay,
                              float interval);  // interval < 0: once
    bool Cancel(RoutineHandle handle);
    void CancelRoutinesOf(const Component& owner);
    void CancelInvoke(const Component& owner, std::string_view name);
    void CancelInvokesOf(const Component& owner);
    void CancelAllOf(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    bool IsRunning(RoutineHandle handle) const;
    std::size_t PendingCount() const;

    // Runs everything due, earliest first (ties in start order). Calls started now run on a later frame.
    void Run();
    void Clear();
    // A scene load: what belongs to objects that survive loads keeps running, the rest goes.
    void ClearExceptSurvivors();

private:
    enum class Kind { Routine, Invoke };
    struct Entry {
        std::uint64_t id;
        Kind kind;
        Ref<Component> owner;
        const Component* ownerKey;
        double started;  // clock reading when it was started: waits are measured from here
        double due;
        float interval;  // < 0: once
        bool unscaled;
        bool cancelled;
        std::string name;
        std::function<void()> fn;
    };
    double Now(bool unscaled) const;
    static bool IsDue(const Entry& e, double now);
    void GiveBack(std::size_t index, std::uint64_t id, std::function<void()> fn);

    std::vector<Entry> _entries;
    std::vector<std::size_t> _due;
    std::uint64_t _nextId = 1;
};

}  // namespace engine
