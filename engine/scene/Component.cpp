/*
 * Carries a component from construction to the return of its memory, and passes its delayed work
 * to the scheduler. Construction picks up the owner that is being built for it. Enabling or
 * disabling then changes the scene's lists and runs the callbacks under Scene::Guard. Named
 * methods sit in one table keyed by component address, filled by RegisterMethod and read by
 * InvokeRepeating. With no current Scheduler, routines and invokes are dropped with a warning, and
 * cancelling does nothing.
 */
#include "engine/scene/Component.h"

#include <cassert>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/ComponentArena.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {
GameObject& TakeOwner() {
    GameObject* owner = internal::ConstructingOwner();
    assert(owner && "Components are created with GameObject::AddComponent<T>(), not constructed directly");
    return *owner;
}
}  // namespace

// Members initialise in declaration order, so gameObject must stay declared before transform,
// which is read through it.
Component::Component() : gameObject(TakeOwner()), transform(gameObject.transform) {}

namespace {
template <typename Method>
std::unordered_map<const Component*, std::vector<Method>>& MethodTable() {
    // Never destroyed: components torn down during static destruction still look here.
    static auto* const table = new std::unordered_map<const Component*, std::vector<Method>>();
    return *table;
}
}  // namespace

Component::~Component() {
    // The key is an address that an arena can hand out again, so an entry left behind would pass
    // its methods to a later component there. The flag spares the lookup for components that never
    // registered any.
    if (_hasMethods) MethodTable<NamedMethod>().erase(this);
}

std::vector<Component::NamedMethod>* Component::MethodsOf(const Component& c, bool create) {
    auto& table = MethodTable<NamedMethod>();
    if (create) {
        const_cast<Component&>(c)._hasMethods = true;
        return &table[&c];
    }
    if (!c._hasMethods) return nullptr;
    auto it = table.find(&c);
    return it == table.end() ? nullptr : &it->second;
}

const Component::HookCalls Component::VirtualCalls{[](Component& c) { c.FixedUpdate(); },
                                                   [](Component& c) { c.Update(); },
                                                   [](Component& c) { c.LateUpdate(); }, nullptr};

void internal::ComponentDeleter::operator()(Component* component) const noexcept {
    // Read before the destructor runs, since _calls is part of the object being ended.
    ComponentArena* arena = component->_calls->arena ? component->_calls->arena() : nullptr;
    // The whole object's address, which is what was allocated, even where Component is not the first base.
    void* storage = dynamic_cast<void*>(component);
    // The destructor is virtual, so this ends the whole derived object but releases no memory.
    component->~Component();
    if (arena) arena->Free(storage);
}

Scene& Component::GetScene() const {
    return gameObject.GetScene();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The new flag is kept, but no callback runs for a component that is destroyed, not yet awake
    // or on an inactive object.
    if (_destroyed || !_awoken || !gameObject.ActiveInHierarchy()) return;
    if (enabled && !_activeAndEnabled) {
        SetActiveAndEnabled(true);
    } else if (!enabled && _activeAndEnabled) {
        SetActiveAndEnabled(false);
    }
}

void Component::SetActiveAndEnabled(bool value) {
    // Set before the callbacks, so that a nested SetEnabled from one of them sees the new state.
    _activeAndEnabled = value;
    if (value) {
        GetScene().List(*this);
        Scene::Guard(*this, "OnEnable", [this] { OnEnable(); });
        // Tested again because OnEnable may have disabled the component: the nested call leaves
        // _activeAndEnabled false, and Start is not queued.
        if (!_started && _activeAndEnabled) GetScene()._pendingStart.push_back(Ref<Component>(this));
    } else {
        GetScene().Unlist(*this);
        Scene::Guard(*this, "OnDisable", [this] { OnDisable(); });
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Scheduler* s = Scheduler::Current();
    if (!s) {
        Log::Warning("{}: StartCoroutine without a running engine; the routine is dropped", gameObject.Name());
        return {};
    }
    // Only the object's activity counts here; a disabled component on an active object can still
    // start a routine.
    if (!gameObject.ActiveInHierarchy() || _destroyed) {
        Log::Warning("{}: a routine cannot start on an inactive object", gameObject.Name());
        return {};
    }
    return s->StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (Scheduler* s = Scheduler::Current()) s->Cancel(handle);
}

void Component::StopAllCoroutines() {
    if (Scheduler* s = Scheduler::Current()) s->CancelRoutinesOf(*this);
}

void Component::RegisterMethod(std::string name, std::function<void()> method) {
    std::vector<NamedMethod>& methods = *MethodsOf(*this, true);
    // Registering a name again replaces its function, so names stay unique within a component.
    for (auto& m : methods) {
        if (m.name == name) {
            m.method = std::move(method);
            return;
        }
    }
    methods.push_back({std::move(name), std::move(method)});
}

void Component::Invoke(std::string_view methodName, float delaySeconds) {
    // The negative interval marks a single call.
    InvokeRepeating(methodName, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view methodName, float firstDelaySeconds, float intervalSeconds) {
    const NamedMethod* found = nullptr;
    if (const std::vector<NamedMethod>* methods = MethodsOf(*this, false))
        for (const auto& m : *methods)
            if (m.name == methodName) found = &m;
    if (!found) {
        Log::Warning("{}: no method named \"{}\" to invoke", gameObject.Name(), methodName);
        return;
    }
    Scheduler* s = Scheduler::Current();
    if (!s) {
        Log::Warning("{}: Invoke without a running engine; \"{}\" is dropped", gameObject.Name(), methodName);
        return;
    }
    // Unlike StartCoroutine, nothing here requires the object to be active.
    s->StartInvoke(*this, std::string(methodName), found->method, firstDelaySeconds, intervalSeconds);
}

void Component::CancelInvoke(std::string_view methodName) {
    if (Scheduler* s = Scheduler::Current()) s->CancelInvoke(*this, methodName);
}

void Component::CancelInvoke() {
    if (Scheduler* s = Scheduler::Current()) s->CancelInvokesOf(*this);
}

bool Component::IsInvoking(std::string_view methodName) const {
    Scheduler* s = Scheduler::Current();
    return s && s->IsInvoking(*this, methodName);
}

}  // namespace engine
