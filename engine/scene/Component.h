// Base of every behaviour: lifecycle callbacks with empty defaults, enable flag, delayed calls and invokes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Scene;
namespace internal {
class ComponentArena;
struct ComponentDeleter;
}  // namespace internal

class Component : public Object {
public:
    // The root of every component type's identity (see ENGINE_COMPONENT).
    using ComponentSelf = Component;
    static constexpr ComponentType kComponentType{"Component"};

    // The owner is taken from GameObject::AddComponent, so derived constructors need not pass it along.
    Component();
    ~Component() override;

    GameObject& gameObject;
    Transform& transform;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _activeAndEnabled; }
    Scene& GetScene() const;

    // --- Lifecycle, in engine order (see engine/platform/Engine.cpp for the frame)
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // --- Routines: end silently when this component is destroyed or its object deactivated
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // --- Calls by name: register a method once, then invoke it after a delay or repeatedly.
    // They survive deactivation (as engines do) and end with the component.
    void RegisterMethod(std::string name, std::function<void()> method);
    void Invoke(std::string_view methodName, float delaySeconds);
    void InvokeRepeating(std::string_view methodName, float firstDelaySeconds, float intervalSeconds);
    void CancelInvoke(std::string_view methodName);
    void CancelInvoke();
    bool IsInvoking(std::string_view methodName) const;

    // Name of the concrete type, for logs; ENGINE_COMPONENT declares it together with the type's identity.
    virtual std::string_view TypeName() const { return "Component"; }
    // The nearest declared identity: the class's own, or its closest base's for a class without one.
    const ComponentType& Type() const { return *_type; }

    // The per-frame hooks a class overrides; only those put it on a phase's list.
    enum Hook : std::uint8_t { HookFixedUpdate = 1, HookUpdate = 2, HookLateUpdate = 4, AllHooks = 7 };

    // A concrete class's per-frame hooks, called as that class rather than through the virtual table, so a
    // phase's walk need not read each component's vtable pointer (GameObject::AddComponent fills it in).
    // It also names the arena the class's components come from, which every component would otherwise carry.
    struct HookCalls {
        void (*fixedUpdate)(Component&);
        void (*update)(Component&);
        void (*lateUpdate)(Component&);
        internal::ComponentArena* (*arena)() = nullptr;  // nullptr: the global heap
    };

private:
    friend class GameObject;
    friend class Scene;
    friend struct internal::ComponentDeleter;
    void SetActiveAndEnabled(bool value);

    // Flags packed with the dispatch index: a stage holds tens of thousands of components, most of them idle
    // pooled copies, so each word saved here is worth it.
    bool _enabled : 1 = true;
    bool _awoken : 1 = false;
    bool _started : 1 = false;
    bool _activeAndEnabled : 1 = false;
    bool _destroyed : 1 = false;
    bool _listed : 1 = false;      // on its scene's registries (and, once started, on its phase lists)
    bool _phased : 1 = false;      // on its scene's phase lists: listed and started
    bool _hasMethods : 1 = false;  // has named methods in the table aside
    std::uint8_t _hooks = AllHooks;
    static constexpr std::uint32_t NotDispatched = ~std::uint32_t{0};
    std::uint32_t _dispatchIndex = NotDispatched;
    const HookCalls* _calls = &VirtualCalls;  // also where the memory came from
    static const HookCalls VirtualCalls;
    const ComponentType* _type = &kComponentType;
    std::uint64_t _order = 0;  // creation order in the scene
    struct NamedMethod {
        std::string name;
        std::function<void()> method;
    };
    // The named methods of the few components that register any, kept in one table aside rather than in
    // every component; nullptr when `c` has none and `create` is false.
    static std::vector<NamedMethod>* MethodsOf(const Component& c, bool create);
};

namespace internal {
// Ends a component and gives its memory back to the arena GameObject::AddComponent took it from.
struct ComponentDeleter {
    void operator()(Component* component) const noexcept;
};
}  // namespace internal

// How a GameObject holds its components.
using ComponentPtr = std::unique_ptr<Component, internal::ComponentDeleter>;

}  // namespace engine
