// A process-wide list of every live instance of a component type, so per-frame lookups skip the scene walk.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Derive as `class Camera : public Component, public Registered<Camera>`. Order is not kept (removal swaps).
template <typename T>
class Registered {
public:
    static const std::vector<T*>& All() { return List(); }

protected:
    Registered() : _registryIndex(List().size()) { List().push_back(static_cast<T*>(this)); }
    ~Registered() {
        auto& all = List();
        T* last = all.back();
        all[_registryIndex] = last;
        static_cast<Registered*>(last)->_registryIndex = _registryIndex;
        all.pop_back();
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    static std::vector<T*>& List() {
        static std::vector<T*> all;
        return all;
    }
    std::size_t _registryIndex;
};

}  // namespace engine
