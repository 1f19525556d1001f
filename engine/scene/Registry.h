// A process-wide list of every live instance of a component type, so per-frame lookups skip the scene walk.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Derive as `class Camera : public Component, public Registered<Camera>`. Order is not kept (removal swaps).
template <typename T>
class Registered {
public:
    // Iterates the live instances as T*. The list holds base pointers: an object is not yet (or no longer) a T
    // while its constructor (destructor) runs, so the cast waits until someone reads the entry.
    class View {
    public:
        class Iterator {
        public:
            explicit Iterator(typename std::vector<Registered*>::const_iterator it) : _it(it) {}
            T* operator*() const { return static_cast<T*>(*_it); }
            Iterator& operator++() {
                ++_it;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return _it != other._it; }

        private:
            typename std::vector<Registered*>::const_iterator _it;
        };
        Iterator begin() const { return Iterator(List().begin()); }
        Iterator end() const { return Iterator(List().end()); }
        std::size_t size() const { return List().size(); }
    };
    static View All() { return {}; }

protected:
    Registered() : _registryIndex(List().size()) { List().push_back(this); }
    ~Registered() {
        auto& all = List();
        Registered* last = all.back();
        all[_registryIndex] = last;
        last->_registryIndex = _registryIndex;
        all.pop_back();
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    static std::vector<Registered*>& List() {
        static std::vector<Registered*> all;
        return all;
    }
    std::size_t _registryIndex;
};

}  // namespace engine
