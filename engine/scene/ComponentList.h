// Components kept in creation order for a phase or a registry, safe to change while it is walked: what is
// added waits until the walk ends (it runs from the next walk on), what is removed becomes a hole that is
// skipped and swept later.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class ComponentList {
public:
    using Call = void (*)(Component&);
    struct Entry {
        std::uint64_t order;   // creation order in the scene; entries are sorted by it
        Component* component;  // nullptr once removed
        Call call;             // what a phase calls on it (nullptr in a registry), read here rather than from it
    };

    void Add(Component* c, std::uint64_t order, Call call = nullptr) {
        if (_added.capacity() < MinRoom) _added.reserve(MinRoom);
        _added.push_back({order, c, call});
        // A list nobody walks for a while must not grow without bound.
        if (_walkers == 0 && _added.size() > 64 + _entries.size()) Settle();
    }

    void Remove(Component* c, std::uint64_t order) {
        auto it = std::lower_bound(_entries.begin(), _entries.end(), order,
                                   [](const Entry& e, std::uint64_t o) { return e.order < o; });
        if (it != _entries.end() && it->order == order && it->component == c) {
            it->component = nullptr;
            ++_holes;
            if (_walkers == 0 && _holes > 64 + _entries.size() / 2) Settle();
            return;
        }
        for (auto r = _added.rbegin(); r != _added.rend(); ++r) {
            if (r->component == c) {
                r->component = nullptr;
                return;
            }
        }
    }

    // Folds the additions in and sweeps the holes; only between walks.
    void Settle() {
        if (_walkers > 0 || (_added.empty() && _holes == 0)) return;
        // Re-enabled old components land in the middle; new ones (the common case) at the end. Not a stable
        // sort, which takes a buffer from the heap: a live component is added once, so equal orders differ
        // only in removed entries, which are skipped anyway.
        std::sort(_added.begin(), _added.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
        _scratch.clear();
        // The two buffers trade places on every settle and grow together, by half again rather than to the
        // exact size, so a list that gains and loses a few entries each frame stops allocating.
        const std::size_t need = _entries.size() + _added.size();
        if (_scratch.capacity() < need) _scratch.reserve(std::max({need + need / 2, _entries.capacity(), MinRoom}));
        auto a = _added.begin();
        for (const Entry& e : _entries) {
            if (!e.component) continue;
            for (; a != _added.end() && a->order < e.order; ++a)
                if (a->component) _scratch.push_back(*a);
            _scratch.push_back(e);
        }
        for (; a != _added.end(); ++a)
            if (a->component) _scratch.push_back(*a);
        _entries.swap(_scratch);
        if (_scratch.capacity() < _entries.capacity()) _scratch.reserve(_entries.capacity());
        _added.clear();
        _holes = 0;
    }

    // Holds the list still for as long as it lives; nested walks are fine.
    class Walk {
    public:
        explicit Walk(ComponentList& list) : _list(list) {
            _list.Settle();
            ++_list._walkers;
        }
        ~Walk() { --_list._walkers; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        const Entry* begin() const { return _list._entries.data(); }
        const Entry* end() const { return _list._entries.data() + _list._entries.size(); }

    private:
        ComponentList& _list;
    };

    // Entries that are live now (excluding additions not yet folded in).
    std::size_t ApproximateSize() const { return _entries.size() - _holes + _added.size(); }
    void Clear() {
        if (_walkers > 0) {
            for (Entry& e : _entries) e.component = nullptr;
            for (Entry& e : _added) e.component = nullptr;
            _holes = _entries.size();
            return;
        }
        _entries.clear();
        _added.clear();
        _holes = 0;
    }

private:
    // Lists start with room for a few effects and pooled objects coming and going.
    static constexpr std::size_t MinRoom = 64;
    std::vector<Entry> _entries;
    std::vector<Entry> _added;
    std::vector<Entry> _scratch;
    std::size_t _holes = 0;
    int _walkers = 0;
};

}  // namespace engine
