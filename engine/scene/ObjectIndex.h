// The scene's objects by one key (their tag, or their name), each key's list in creation order like the scene's
// own list, so that a lookup through it finds what a walk over every object would, and in the same order. A
// key's list is kept from the first time the key is asked for: keys nobody looks up cost nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class ObjectIndex {
public:
    struct Entry {
        std::uint64_t serial;  // the object's creation order in the scene; entries are sorted by it
        GameObject* object;    // nullptr once it left the key
    };

    // The list for `key`. The first time, `fill(add)` must call `add(object, serial)` for every object that has
    // the key, in creation order.
    template <typename Fill>
    const std::vector<Entry>& Watch(std::string_view key, Fill&& fill) {
        auto it = _lists.find(key);
        if (it == _lists.end()) {
            it = _lists.emplace(std::string(key), List{}).first;
            List& list = it->second;
            fill([&list](GameObject& object, std::uint64_t serial) { list.entries.push_back({serial, &object}); });
        }
        return it->second.entries;
    }

    // `object` took (left) `key`; nothing happens for a key nobody watches.
    void Add(std::string_view key, GameObject& object, std::uint64_t serial) {
        if (_lists.empty()) return;
        auto it = _lists.find(key);
        if (it == _lists.end()) return;
        std::vector<Entry>& entries = it->second.entries;
        // New objects (nearly every call) go at the end; a renamed old one lands in its place.
        if (entries.empty() || entries.back().serial < serial) {
            entries.push_back({serial, &object});
            return;
        }
        auto at = std::upper_bound(entries.begin(), entries.end(), serial,
                                   [](std::uint64_t s, const Entry& e) { return s < e.serial; });
        entries.insert(at, {serial, &object});
    }
    void Remove(std::string_view key, const GameObject& object, std::uint64_t serial) {
        if (_lists.empty()) return;
        auto it = _lists.find(key);
        if (it == _lists.end()) return;
        List& list = it->second;
        auto at = std::lower_bound(list.entries.begin(), list.entries.end(), serial,
                                   [](const Entry& e, std::uint64_t s) { return e.serial < s; });
        for (; at != list.entries.end() && at->serial == serial; ++at) {
            if (at->object != &object) continue;
            // A hole rather than an erase: a scene load retires thousands of objects, each would shift the rest.
            at->object = nullptr;
            if (++list.holes > 16 + list.entries.size() / 2) Sweep(list);
            return;
        }
    }

private:
    struct List {
        std::vector<Entry> entries;
        std::size_t holes = 0;
    };
    static void Sweep(List& list) {
        std::erase_if(list.entries, [](const Entry& e) { return e.object == nullptr; });
        list.holes = 0;
    }
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, List, Hash, std::equal_to<>> _lists;
};

}  // namespace engine
