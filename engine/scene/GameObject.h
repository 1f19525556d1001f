// A named, tagged node of the scene: owns its Transform and its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentArena.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

namespace internal {
GameObject*& ConstructingOwner();

// Whether T (or a base between it and Component) redeclares a hook. A hook that cannot be named from here is
// not Component's public one, so it counts as overridden.
template <typename T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!requires { &T::FixedUpdate; }) {
        hooks |= Component::HookFixedUpdate;
    } else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
        hooks |= Component::HookFixedUpdate;
    }
    if constexpr (!requires { &T::Update; }) {
        hooks |= Component::HookUpdate;
    } else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        hooks |= Component::HookUpdate;
    }
    if constexpr (!requires { &T::LateUpdate; }) {
        hooks |= Component::HookLateUpdate;
    } else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        hooks |= Component::HookLateUpdate;
    }
    return hooks;
}

// T's hooks called as T's own: AddComponent makes exactly a T, so T's overrider is the final one and the call
// needs no virtual dispatch. A hook T cannot name (a private override) goes through the virtual table.
template <typename T>
struct HookCallsOf {
    static void FixedUpdate(Component& c) {
        if constexpr (requires { static_cast<T&>(c).T::FixedUpdate(); }) {
            static_cast<T&>(c).T::FixedUpdate();
        } else {
            c.FixedUpdate();
        }
    }
    static void Update(Component& c) {
        if constexpr (requires { static_cast<T&>(c).T::Update(); }) {
            static_cast<T&>(c).T::Update();
        } else {
            c.Update();
        }
    }
    static void LateUpdate(Component& c) {
        if constexpr (requires { static_cast<T&>(c).T::LateUpdate(); }) {
            static_cast<T&>(c).T::LateUpdate();
        } else {
            c.LateUpdate();
        }
    }
    static ComponentArena* Arena() { return &ArenaOf<T>(); }
    static constexpr Component::HookCalls calls{&FixedUpdate, &Update, &LateUpdate, &Arena};
};

}  // namespace internal

// `c` as a T, or nullptr: by declared identity when T has one (no cast down the hierarchy), else by casting.
template <typename T>
T* ComponentCast(Component* c) {
    if constexpr (internal::DeclaresComponentType<T>) {
        return c->Type().IsA(T::kComponentType) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

namespace internal {
// An object's name: one shared copy of each distinct name while any object has it. A scene holds thousands
// of objects, and pooled copies and their parts repeat a few dozen names.
class SharedName {
public:
    explicit SharedName(std::string name);
    ~SharedName();
    SharedName(const SharedName&) = delete;
    SharedName& operator=(const SharedName&) = delete;

    const std::string& Get() const { return _entry->first; }
    void Set(std::string name);

private:
    using Entry = std::pair<const std::string, std::size_t>;  // the name and how many objects have it
    static const Entry* Acquire(std::string name);
    static void Release(const Entry* entry) noexcept;
    const Entry* _entry;
};
}  // namespace internal

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    // Objects live side by side in chunks of their own, like components: a stage's thousands of them then
    // leave no holes in the general heap when it is unloaded, and the next stage reuses the same chunks.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    Transform transform;

    const std::string& Name() const { return _name.Get(); }
    void SetName(std::string name);
    const std::string& Tag() const { return *_tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return *_tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    // Moves on whenever any object's layer changes, so a reader can tell that none did.
    static std::uint64_t LayerChanges() { return _layerChanges; }
    Scene& GetScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Survives SceneManager loads; only root objects can (a child follows its root).
    void DontDestroyOnLoad();
    bool SurvivesLoads() const;

    // --- Components
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        GameObject*& owner = internal::ConstructingOwner();
        GameObject* previous = owner;
        owner = this;
        internal::ComponentArena& arena = internal::ArenaOf<T>();
        void* storage = arena.Allocate();
        T* created;
        try {
            created = ::new (storage) T(std::forward<Args>(args)...);
        } catch (...) {
            owner = previous;
            arena.Free(storage);
            throw;
        }
        owner = previous;
        // An undeclared class takes its closest declared base's identity; lookups of it cast instead.
        Attach(ComponentPtr(created), T::kComponentType, internal::HooksOf<T>(), internal::HookCallsOf<T>::calls);
        return *created;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (T* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents<T>(out);
        return out;
    }
    template <typename T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects only when asked for.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.Children())
            if (T* t = child->gameObject.GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* c = t->gameObject.GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<ComponentPtr>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        AppendComponents<T>(out);
        for (Transform* child : transform.Children()) child->gameObject.CollectInChildren<T>(out, includeInactive);
    }
    void Attach(ComponentPtr component, const ComponentType& type, std::uint8_t hooks,
                const Component::HookCalls& calls);
    void OnParentChanged();
    void RefreshActiveInHierarchy();

    Scene& _scene;
    std::uint64_t _serial = 0;  // creation order in the scene, which its tag and name indexes sort by
    internal::SharedName _name;
    const std::string* _tag;  // one shared copy per distinct tag: a scene has thousands of objects and a few tags
    int _layer = 0;
    static inline std::uint64_t _layerChanges = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _survivesLoads = false;
    bool _destroyed = false;
    std::vector<ComponentPtr> _components;
};

}  // namespace engine
