#include "engine/scene/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

// Plain globals rather than function-local statics: every Ref check reads the slots, and a local static
// pays for its initialisation guard on each call. Nothing creates objects during static initialisation.
internal::GrowingTable<internal::RegistrySlot> internal::g_objectSlots{
    internal::RegistrySlot{}};  // slot 0: the null handle

namespace {
using Slot = internal::RegistrySlot;
struct Registry {
    internal::GrowingTable<Slot>& slots = internal::g_objectSlots;
    internal::GrowingTable<std::uint32_t> free;
    std::size_t live = 0;
};
Registry g_registry;
inline Registry& Reg() {
    return g_registry;
}
// Room for one more, grown by an eighth instead of doubled: the tables hold a slot for every object the biggest
// stage has at once (some 33,000 in the shop), and doubling would keep twice that for the rest of the run.
template <typename T>
void MakeRoomForOne(internal::GrowingTable<T>& table) {
    if (table.size() < table.capacity()) return;
    table.reserve(table.capacity() + std::max<std::size_t>(table.capacity() / 8, 1024));
}
}  // namespace

Object::Object() {
    Registry& r = Reg();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        MakeRoomForOne(r.slots);
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = this;
    _id = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    MarkDestroyed();
}

bool Object::IsAlive() const {
    const Registry& r = Reg();
    return _id.index != 0 && r.slots[_id.index].generation == _id.generation && r.slots[_id.index].object == this;
}

void Object::MarkDestroyed() {
    if (!IsAlive()) return;
    Registry& r = Reg();
    Slot& s = r.slots[_id.index];
    s.object = nullptr;
    ++s.generation;
    MakeRoomForOne(r.free);
    r.free.push_back(_id.index);
    --r.live;
}

namespace internal {
std::size_t LiveObjectCount() {
    return Reg().live;
}

void ThrowDeadRef(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    throw DeadRefError(std::string("a Ref to a destroyed ") + (status == 0 && name ? name.get() : type.name()) +
                       " was dereferenced; check it with if (ref) or use Get()");
}
}  // namespace internal

}  // namespace engine
