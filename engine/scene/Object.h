// Base of everything a Ref<T> can point at: a registry slot with a generation, so stale handles are detected.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;       // slot in the registry; 0 is never used
    std::uint32_t generation = 0;  // bumped when the slot's object is destroyed
    bool operator==(const ObjectId&) const = default;
};

class Scene;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }
    // False from the moment Destroy is called, even though memory lives until the end of the frame.
    bool IsAlive() const;

protected:
    // The registry forgets the object: every Ref to it reads as dead from now on.
    void MarkDestroyed();

private:
    // The scene is the one place that retires objects early.
    friend class Scene;
    ObjectId _id;
};

namespace internal {
struct RegistrySlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Every live object's slot; read inline because every Ref check comes through here.
extern std::vector<RegistrySlot> g_objectSlots;

// Resolves an id to its object while it is alive, else nullptr.
inline Object* ResolveObject(ObjectId id) {
    if (id.index == 0 || id.index >= g_objectSlots.size()) return nullptr;
    const RegistrySlot& s = g_objectSlots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
std::size_t LiveObjectCount();
// Throws DeadRefError naming the handle's type; out of line so that every dereference stays small.
[[noreturn]] void ThrowDeadRef(const std::type_info& type);
}  // namespace internal

}  // namespace engine
