// A multicast callback list; raising it with no subscribers does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Id Add(Callback callback) {
        Id id = ++_nextId;
        _subscribers.push_back({id, std::move(callback)});
        return id;
    }
    // Removing during a raise is safe: the removed callback is skipped if it has not run yet.
    bool Remove(Id id) {
        for (auto& s : _subscribers) {
            if (s.id == id) {
                s.id = 0;
                _dirty = true;
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& s : _subscribers) s.id = 0;
        _dirty = true;
    }
    bool HasSubscribers() const {
        for (const auto& s : _subscribers)
            if (s.id != 0) return true;
        return false;
    }
    // Callbacks added during a raise run from the next raise on.
    void Raise(Args... args) {
        if (_subscribers.empty()) return;
        ++_raising;
        const std::size_t count = _subscribers.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_subscribers[i].id == 0) continue;
            Callback cb = _subscribers[i].callback;  // a copy: the vector may grow inside the call
            cb(args...);
        }
        if (--_raising == 0 && _dirty) Compact();
    }

private:
    struct Subscriber {
        Id id;
        Callback callback;
    };
    void Compact() {
        std::erase_if(_subscribers, [](const Subscriber& s) { return s.id == 0; });
        _dirty = false;
    }
    std::vector<Subscriber> _subscribers;
    Id _nextId = 0;
    int _raising = 0;
    bool _dirty = false;
};

}  // namespace engine
