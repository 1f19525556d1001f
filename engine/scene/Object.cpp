#include "engine/scene/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};
// A plain global rather than a function-local static: every Ref check goes through here, and a local
// static pays for its initialisation guard on each call. Nothing creates objects during static init.
Registry g_registry;
inline Registry& Reg() { return g_registry; }
}  // namespace

Object::Object() {
    Registry& r = Reg();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = this;
    _id = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() { MarkDestroyed(); }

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
    r.free.push_back(_id.index);
    --r.live;
}

namespace internal {
Object* ResolveObject(ObjectId id) {
    const Registry& r = Reg();
    if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
std::size_t LiveObjectCount() { return Reg().live; }
}  // namespace internal

}  // namespace engine
