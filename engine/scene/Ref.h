// A weak handle: knows when its target was destroyed, so delayed work on dead objects is skipped.
#pragma once

#include <typeinfo>

#include "engine/scene/Object.h"

namespace engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target), _id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    bool IsAlive() const { return _ptr != nullptr && internal::ResolveObject(_id) == _ptr; }
    explicit operator bool() const { return IsAlive(); }

    // nullptr once the target is gone.
    T* Get() const { return IsAlive() ? _ptr : nullptr; }
    // Throws DeadRefError once the target is gone (in every build: the memory may already be freed).
    T* operator->() const {
        if (!IsAlive()) [[unlikely]]
            internal::ThrowDeadRef(typeid(T));
        return _ptr;
    }
    T& operator*() const { return *operator->(); }

    bool operator==(const Ref& other) const { return _ptr == other._ptr && _id == other._id; }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    T* _ptr = nullptr;
    ObjectId _id;
};

}  // namespace engine
