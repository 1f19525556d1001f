#include "engine/scene/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/scene/TableGrowth.h"

namespace engine {

// Plain globals rather than function-local statics: every Ref check reads the slots, and a local static
// pays for its initialisation guard on each call. Nothing creates objects during static initialisation.
internal::GrowingTable<internal::RegistrySlot> internal::g_objectSlots{
    internal::RegistrySlot{}};  // slot 0: the null handle

namespace {
using Slot = internal::RegistrySlot;
struct Registry {
    internal::GrowingTable<Slot>& slots = internal::g_objectSlots;
    // The freed slots, last freed first, linked through the slots themselves: a list of their own would keep
    // room for a whole unloaded scene's ids (a stage's 30,000) for the rest of the run.
    std::uint32_t freeHead = 0;  // 0: none (slot 0 is the null handle's and never freed)
    std::size_t live = 0;
};
Registry g_registry;
inline Registry& Reg() {
    return g_registry;
}
}  // namespace

Object::Object() {
    Registry& r = Reg();
    std::uint32_t index;
    if (r.freeHead != 0) {
        index = r.freeHead;
        r.freeHead = r.slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        internal::MakeRoomForOne(r.slots);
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
    s.nextFree = r.freeHead;
    r.freeHead = _id.index;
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
