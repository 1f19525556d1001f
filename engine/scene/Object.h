// Base of everything a Ref<T> can point at: a registry slot with a generation, so stale handles are detected.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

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
// The registry's tables: a growable array kept with realloc. Past a few pages the allocator gives a table pages of
// its own and grows it by remapping them, so a growing table is neither copied nor touched again (a vector copied
// the shop's 33,000 slots into fresh pages at every growth: most of the page faults of building the scene).
template <typename T>
class GrowingTable {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowingTable() = default;
    GrowingTable(std::initializer_list<T> items) {
        reserve(items.size());
        for (const T& t : items) push_back(t);
    }
    GrowingTable(const GrowingTable&) = delete;
    GrowingTable& operator=(const GrowingTable&) = delete;
    ~GrowingTable() {
        std::free(_data);
        _data = nullptr;
        _size = _capacity = 0;
    }

    std::size_t size() const { return _size; }
    std::size_t capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }
    T& operator[](std::size_t i) { return _data[i]; }
    const T& operator[](std::size_t i) const { return _data[i]; }
    T& back() { return _data[_size - 1]; }
    void pop_back() { --_size; }
    void push_back(const T& t) {
        if (_size == _capacity) reserve(_capacity == 0 ? 16 : _capacity * 2);
        _data[_size++] = t;
    }
    void reserve(std::size_t n) {
        if (n <= _capacity) return;
        void* grown = std::realloc(_data, n * sizeof(T));
        if (!grown) throw std::bad_alloc();
        _data = static_cast<T*>(grown);
        _capacity = n;
    }

private:
    T* _data = nullptr;
    std::size_t _size = 0, _capacity = 0;
};

struct RegistrySlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;  // while the slot is free: the one freed before it (in what was padding)
};
static_assert(sizeof(RegistrySlot) == 2 * sizeof(void*) || sizeof(void*) < 8, "a slot stays two words");
// Every live object's slot; read inline because every Ref check comes through here.
extern GrowingTable<RegistrySlot> g_objectSlots;

// Resolves an id to its object while it is alive, else nullptr.
inline Object* ResolveObject(ObjectId id) {
    // Slot 0 is the null handle's and never holds an object, so index 0 needs no test of its own.
    if (id.index >= g_objectSlots.size()) return nullptr;
    const RegistrySlot& s = g_objectSlots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
std::size_t LiveObjectCount();
// Throws DeadRefError naming the handle's type; out of line so that every dereference stays small.
[[noreturn]] void ThrowDeadRef(const std::type_info& type);
}  // namespace internal

}  // namespace engine
