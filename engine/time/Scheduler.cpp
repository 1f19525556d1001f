/*
 * Keeps one list of delayed and repeating calls, each tied to a component, and runs those whose
 * clock has reached their due time. Starting a call appends an entry, and cancelling one only
 * flags it, so list positions stay valid while Run works through them; Run erases flagged entries
 * at its end. Run first gathers and sorts the due positions and only then makes the calls, which
 * may start or cancel others. A repeating entry lends its function to the running call and gets it
 * back through GiveBack.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/core/Elapsed.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

Scheduler::Scheduler() {
    _entries.reserve(256);
}

Scheduler* Scheduler::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->scheduler : nullptr;
}

// Both readings change only when Time::BeginFrame advances them, so they hold still within a
// frame. At a time scale of 0 the scaled one stops, and waits measured on it stop too.
double Scheduler::Now(bool unscaled) const {
    return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

// Measured from the start, so the slack grows with the wait and a repeating call stays on its frames.
bool Scheduler::IsDue(const Entry& e, double now) {
    return HasElapsed(now - e.started, e.due - e.started);
}

RoutineHandle Scheduler::StartRoutine(Component& owner, Routine routine) {
    // Ids count up from 1, so 0 stays free for an invalid handle and the list is sorted by id,
    // which GiveBack's binary search needs.
    std::uint64_t id = _nextId++;
    const double now = Now(routine.unscaled);
    // A negative or NaN wait becomes 0, which makes the entry due at the next Run.
    double due = now + static_cast<double>(std::max(0.0f, routine.seconds));
    // The owner is stored twice: the Ref tells whether it still exists, while the plain pointer is
    // only compared as a key by the cancel methods. The interval of -1 marks a call that runs
    // once.
    _entries.push_back(Entry{id,
                             Kind::Routine,
                             Ref<Component>(&owner),
                             &owner,
                             now,
                             due,
                             -1.0f,
                             routine.unscaled,
                             false,
                             {},
                             std::move(routine.action)});
    return {id};
}

RoutineHandle Scheduler::StartInvoke(Component& owner, std::string name, std::function<void()> fn, float firstDelay,
                                     float interval) {
    std::uint64_t id = _nextId++;
    const double now = Now(false);
    // Started at 10 with a first delay of 2 and an interval of 0.5, the call is due at 12, then
    // 12.5, then 13. An interval of 0 still counts as repeating.
    double due = now + static_cast<double>(std::max(0.0f, firstDelay));
    _entries.push_back(Entry{id, Kind::Invoke, Ref<Component>(&owner), &owner, now, due, interval, false, false,
                             std::move(name), std::move(fn)});
    return {id};
}

bool Scheduler::Cancel(RoutineHandle handle) {
    for (auto& e : _entries) {
        // A one-shot call that is already running gives false here, because Run flags it before
        // calling it.
        if (e.id == handle.id && !e.cancelled) {
            e.cancelled = true;
            return true;
        }
    }
    return false;
}

void Scheduler::CancelRoutinesOf(const Component& owner) {
    for (auto& e : _entries)
        if (e.ownerKey == &owner && e.kind == Kind::Routine) e.cancelled = true;
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    // Names need not be unique; each match of this owner is flagged.
    for (auto& e : _entries)
        if (e.ownerKey == &owner && e.kind == Kind::Invoke && e.name == name) e.cancelled = true;
}

void Scheduler::CancelInvokesOf(const Component& owner) {
    for (auto& e : _entries)
        if (e.ownerKey == &owner && e.kind == Kind::Invoke) e.cancelled = true;
}

void Scheduler::CancelAllOf(const Component& owner) {
    for (auto& e : _entries)
        if (e.ownerKey == &owner) e.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    for (const auto& e : _entries)
        if (!e.cancelled && e.ownerKey == &owner && e.kind == Kind::Invoke && e.name == name) return true;
    return false;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& e : _entries)
        if (e.id == handle.id) return !e.cancelled;
    return false;
}

std::size_t Scheduler::PendingCount() const {
    // Flagged entries can stay in the list until the next Run erases them, so the list's size
    // would count too many.
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.cancelled; }));
}

void Scheduler::Run() {
    _due.clear();
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = _entries[i];
        if (!e.cancelled && IsDue(e, Now(e.unscaled))) _due.push_back(i);
    }
    // std::sort promises no order among equal elements, so the id has to settle ties.
    std::sort(_due.begin(), _due.end(), [this](std::size_t a, std::size_t b) {
        const Entry& ea = _entries[a];
        const Entry& eb = _entries[b];
        return ea.due != eb.due ? ea.due < eb.due : ea.id < eb.id;
    });
    for (std::size_t index : _due) {
        Entry& e = _entries[index];
        // A call made earlier in this same pass may have cancelled this one.
        if (e.cancelled) continue;
        Component* owner = e.owner.Get();
        if (!owner) {
            e.cancelled = true;
            continue;
        }
        // The call is held here while it runs, since starting more calls may move the entry; a repeating
        // call gets it back afterwards. Moving rather than copying keeps a frame free of allocations.
        std::function<void()> fn = std::move(e.fn);
        // Copied out because the call may grow the list and leave `e` dangling; afterwards only
        // the index and id are used.
        const std::uint64_t id = e.id;
        const bool repeats = e.interval >= 0.0f;
        if (!repeats) {
            e.cancelled = true;
        } else {
            // A late frame does not make a repeating call fire twice; it keeps its phase.
            double step = std::max(static_cast<double>(e.interval), 1e-6);
            double now = Now(false);
            // Due at 12 with an interval of 0.5 and run late at 13.2, the entry steps to 12.5, 13
            // and 13.5: one call now, the next at 13.5. The lower limit on the step lets this loop
            // end for an interval of 0.
            do {
                e.due += step;
            } while (IsDue(e, now));
        }
        const char* what = e.kind == Kind::Routine ? "a delayed call" : "an invoked method";
        if (fn) Scene::Guard(*owner, what, fn);
        if (repeats) GiveBack(index, id, std::move(fn));
    }
    // Erasing waits until here because the positions in _due would shift under the loop.
    std::erase_if(_entries, [](const Entry& e) { return e.cancelled; });
}

void Scheduler::GiveBack(std::size_t index, std::uint64_t id, std::function<void()> fn) {
    // Calls only append while others run, so the entry is usually where it was; a clear or a scene load
    // inside the call may have moved or dropped it. Ids grow with the list, so it stays sorted by them.
    if (index >= _entries.size() || _entries[index].id != id) {
        auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                                   [](const Entry& e, std::uint64_t wanted) { return e.id < wanted; });
        // The entry went away during its own call, so the function is dropped with it.
        if (it == _entries.end() || it->id != id) return;
        index = static_cast<std::size_t>(it - _entries.begin());
    }
    if (!_entries[index].fn) _entries[index].fn = std::move(fn);
}

void Scheduler::Clear() {
    // _nextId keeps counting, so a handle from before the clear cannot match a later entry.
    _entries.clear();
}

void Scheduler::ClearExceptSurvivors() {
    std::erase_if(_entries, [](const Entry& e) {
        const Component* owner = e.owner.Get();
        // The owner is tested before its object is read. Erasing keeps the remaining entries in id
        // order.
        return e.cancelled || !owner || !owner->gameObject.SurvivesLoads();
    });
}

}  // namespace engine
