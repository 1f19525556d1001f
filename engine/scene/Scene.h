// The world: owns every GameObject, runs the per-phase component dispatch and the deferred destruction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/ComponentList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectIndex.h"
#include "engine/scene/Prefab.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The engine context's scene, or nullptr without a context.
    static Scene* Current();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // --- Creation
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // A copy of the prefab named "N(Clone)", with the prefab's active state; lifecycle runs after its builder.
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // While a construction batch is open, Awake/OnEnable wait until the outermost batch closes, so a
    // builder can wire its objects together before any of them wakes up.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction();

    // --- Destruction: the object is inactive and its Refs dead at once; memory goes at the frame's end.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void FlushDestroyed();
    // Destroys every object not marked to survive loads, at once (used by scene loads and teardown).
    void DestroyAllExceptSurvivors();
    void DestroyAll();

    // --- Lookup (active objects only, as engines do; the first match in creation order). Tags and names go
    // through an index kept from a key's first lookup, so asking again does not walk the scene.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    template <typename T>
    T* FindObjectOfType() const {
        for (const auto& o : _objects)
            if (!o->_destroyed && o->ActiveInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : _objects)
            if (!o->_destroyed && o->ActiveInHierarchy()) o->AppendComponents<T>(out);
        return out;
    }

    // --- Registries: the active, enabled components of a type (and of types derived from it), in creation
    // order, without walking the scene. A list is kept from the first time a type is asked for. The view
    // holds the list still while it lives: what is enabled meanwhile shows up in the next view, what is
    // disabled is skipped at once. Use it as `for (Canvas* c : scene.Active<Canvas>())`.
    template <typename T>
    class ActiveView {
    public:
        class Iterator {
        public:
            Iterator(const ComponentList::Entry* at, const ComponentList::Entry* end) : _at(at), _end(end) { Skip(); }
            T* operator*() const { return static_cast<T*>(_at->component); }
            Iterator& operator++() {
                ++_at;
                Skip();
                return *this;
            }
            bool operator!=(const Iterator& other) const { return _at != other._at; }
            bool operator==(const Iterator& other) const { return _at == other._at; }

        private:
            void Skip() {
                while (_at != _end && !_at->component) ++_at;
            }
            const ComponentList::Entry* _at;
            const ComponentList::Entry* _end;
        };
        explicit ActiveView(ComponentList& list) : _walk(list) {}
        Iterator begin() const { return Iterator(_walk.begin(), _walk.end()); }
        Iterator end() const { return Iterator(_walk.end(), _walk.end()); }
        bool empty() const { return !(begin() != end()); }

    private:
        ComponentList::Walk _walk;
    };
    // Callable on a const scene: asking only starts keeping a list, it changes nothing in the scene.
    template <typename T>
    ActiveView<T> Active() const {
        static_assert(internal::DeclaresComponentType<T>, "Active<T> needs T to declare ENGINE_COMPONENT");
        return ActiveView<T>(RegistryFor(T::kComponentType));
    }
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    std::size_t ObjectCount() const { return _objects.size(); }

    // --- Dispatch phases (called by the Engine in its documented order)
    void RunStarts();
    // A scene load starts every component it made at once (a bigger stage, some 16,000 of them, most only to be
    // switched off again in its pools); later frames start a few. Once the load's starts have run, this gives
    // back the two start lists' room beyond a few frames' worth, which would otherwise stay for good, twice over.
    // False, changing nothing, while starts are still waiting or running.
    bool ReleaseSpareRoom();
    std::size_t StartListRoom() const;  // entries the start lists have room for
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void SendApplicationPause(bool paused);

    // Errors thrown by callbacks are logged with the object's name and the frame goes on; tests may
    // prefer them to propagate.
    static void SetRethrowCallbackErrors(bool rethrow);
    static bool RethrowCallbackErrors();
    // Runs fn(), catching and reporting what it throws the way the frame loop does. A template, so a
    // callback of a pooled effect or a customer costs no std::function on the way.
    template <typename Fn>
    static void Guard(const Component& component, std::string_view callback, Fn&& fn) {
        try {
            fn();
        } catch (...) {
            ReportCallbackError(component, callback);
        }
    }
    // From inside a catch block: reports the exception being handled, and rethrows it when it must go on (a
    // fatal error, or tests that asked for callback errors).
    static void ReportCallbackError(const Component& component, std::string_view callback);

private:
    friend class GameObject;
    friend class Component;
    void Register(Component& c);
    void Unregister(Component& c);
    // On (off) the phase lists and registries, as the component becomes active and enabled (stops being).
    void List(Component& c);
    void Unlist(Component& c);
    void ListPhases(Component& c);
    ComponentList& RegistryFor(const ComponentType& type) const;
    void QueueLifecycle(Component& c);
    void ActivateComponent(Component& c);
    void DestroyNow(GameObject& object);
    void CompactDispatch();
    // The indexes follow an object's tag and name from its creation to its deletion.
    void Retag(GameObject& object, std::string_view from);
    void Rename(GameObject& object, std::string_view from);
    void Forget(const GameObject& object);
    static bool Findable(const GameObject* o) { return o && !o->_destroyed && o->_activeInHierarchy; }
    // Every object ever tagged `tag` that is still in the scene, in creation order (listed on first ask).
    const std::vector<ObjectIndex::Entry>& Tagged(std::string_view tag) const;
    bool Constructing() const { return _constructionDepth > 0; }
    void Dispatch(ComponentList& list, std::string_view phase);

    std::string _name;
    // Before the objects, which leave them as they go.
    mutable ObjectIndex _byTag, _byName;  // filled by lookups, which change nothing else
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _dispatch;  // every component, creation order; nullptr holes until compaction
    // Started, active, enabled components that override FixedUpdate, Update, LateUpdate.
    ComponentList _fixedUpdates, _updates, _lateUpdates;
    struct Registry {
        const ComponentType* type;
        ComponentList list;
    };
    mutable std::vector<std::unique_ptr<Registry>> _registries;  // boxed: a view keeps its list while more are added
    std::uint64_t _nextOrder = 1;
    std::uint64_t _nextObjectSerial = 1;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _startBatch;            // the starts being run
    static constexpr std::size_t KeptStartRoom = 1024;  // entries the two start lists keep between batches
    bool _runningStarts = false;
    std::vector<Ref<Component>> _pendingLifecycle;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    int _constructionDepth = 0;
    bool _dispatchHoles = false;
};

}  // namespace engine
