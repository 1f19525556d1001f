/*
 * Carries a scene's objects and components from creation through waking, starting and per-frame
 * hooks to destruction. A component enters the dispatch table when registered, joins the type
 * registries once listed, and joins the phase lists only once it has also started. Destruction has
 * two steps: Destroy disables things and kills their handles at once, while FlushDestroyed later
 * calls OnDestroy and frees the memory. Hooks may create, destroy or disable things while a walk
 * is running, so queues are swapped out before they are walked and removals from the dispatch
 * table leave null holes until it is compacted.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/EngineContext.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/scene/TableGrowth.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {
bool g_rethrow = false;  // a test policy for the whole process, like the log level
}  // namespace

Scene::Scene() {
    _dispatch.reserve(4096);
}

Scene::~Scene() {
    DestroyAll();
}

Scene* Scene::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->scene : nullptr;
}
void Scene::SetRethrowCallbackErrors(bool rethrow) {
    g_rethrow = rethrow;
}
bool Scene::RethrowCallbackErrors() {
    return g_rethrow;
}

// Call this only from inside a catch block: the bare throw re-raises the exception being handled,
// and with none in flight it would end the program. A FatalError passes through whatever the
// policy; its clause stands first so that no broader one can take it. Other exceptions are logged
// and swallowed unless rethrowing is switched on.
void Scene::ReportCallbackError(const Component& component, std::string_view callback) {
    try {
        throw;
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Error("{} ({}) threw in {}: {}", component.gameObject.Name(), component.TypeName(), callback, e.what());
        if (g_rethrow) throw;
    } catch (...) {
        Log::Error("{} ({}) threw in {}", component.gameObject.Name(), component.TypeName(), callback);
        if (g_rethrow) throw;
    }
}

// --- Creation

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    internal::MakeRoomForOne(_objects);
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *_objects.back();
    // The serial must be set before the indexes see the object, because they sort by it. As the
    // newest serial it goes at the end of its lists.
    o._serial = _nextObjectSerial++;
    _byTag.Add(*o._tag, o, o._serial);
    _byName.Add(o.Name(), o, o._serial);
    if (parent) o.transform.SetParent(parent, false);
    return o;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    return Instantiate(prefab, math::Zero, math::Identity, parent);
}

// The tree is built, parented and placed before EndConstruction, so components waiting in the
// queue wake with their siblings present and their final position set.
GameObject& Scene::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    BeginConstruction();
    GameObject* root = nullptr;
    try {
        root = &CreateGameObject(prefab.name + "(Clone)");
        if (!prefab.active) root->SetActive(false);
        if (prefab.build) prefab.build(*root);
        if (parent) root->transform.SetParent(parent, false);
        root->transform.SetPosition(position);
        root->transform.SetRotation(rotation);
    } catch (...) {
        // The depth has to come down on failure too, otherwise no later construction would reach
        // zero and queued components would stay asleep.
        EndConstruction();
        throw;
    }
    EndConstruction();
    return *root;
}

void Scene::EndConstruction() {
    // Only the outermost construction wakes anything. When a builder instantiates a second prefab,
    // the inner call takes the depth from 2 to 1 and returns; the outer one takes it to 0 and
    // wakes the components of both.
    if (--_constructionDepth > 0) return;
    // Wake in creation order; a component woken here may create more objects, which wake at once.
    std::vector<Ref<Component>> pending;
    // An Awake may instantiate more, which ends in another EndConstruction; with the queue moved
    // to a local vector, that inner call cannot disturb this walk.
    pending.swap(_pendingLifecycle);
    for (auto& ref : pending) {
        Component* c = ref.Get();
        if (c && !c->_destroyed && c->gameObject.ActiveInHierarchy()) ActivateComponent(*c);
    }
}

void Scene::QueueLifecycle(Component& c) {
    _pendingLifecycle.push_back(Ref<Component>(&c));
}

// Awake runs at most once, even for a disabled component, since _enabled is looked at only
// afterwards. The flag is set before the call, so re-entry from within Awake does not repeat it.
void Scene::ActivateComponent(Component& c) {
    if (!c._awoken) {
        c._awoken = true;
        Guard(c, "Awake", [&c] { c.Awake(); });
        // Awake may have destroyed the component or deactivated its object, in which case it must
        // not be enabled.
        if (c._destroyed || !c.gameObject.ActiveInHierarchy()) return;
    }
    if (c._enabled && !c._activeAndEnabled) c.SetActiveAndEnabled(true);
}

// _order is fixed here and keys the component's place in the phase and registry lists;
// _dispatchIndex is only its current slot and changes when the table is compacted.
void Scene::Register(Component& c) {
    c._dispatchIndex = static_cast<std::uint32_t>(_dispatch.size());
    c._order = _nextOrder++;
    internal::MakeRoomForOne(_dispatch);
    _dispatch.push_back(&c);
}

void Scene::List(Component& c) {
    if (c._listed) return;
    c._listed = true;
    if (c._started) ListPhases(c);
    for (auto& r : _registries)
        if (c._type->IsA(*r->type)) r->list.Add(&c, c._order);
}

// Only started components are on the phase lists, so that a walk calls each entry without first reading
// the component's own flags.
void Scene::ListPhases(Component& c) {
    // Reached from both sides: RunStarts calls it when a listed component starts, and List calls
    // it when one that started earlier is listed again. Whichever condition is met last does the
    // adding, and _phased stops a second add.
    if (c._phased || !c._listed || !c._started) return;
    c._phased = true;
    if (c._hooks & Component::HookFixedUpdate) _fixedUpdates.Add(&c, c._order, c._calls->fixedUpdate);
    if (c._hooks & Component::HookUpdate) _updates.Add(&c, c._order, c._calls->update);
    if (c._hooks & Component::HookLateUpdate) _lateUpdates.Add(&c, c._order, c._calls->lateUpdate);
}

// _started is left alone, so a component that is listed again goes straight back on its phase
// lists without another Start.
void Scene::Unlist(Component& c) {
    if (!c._listed) return;
    c._listed = false;
    if (c._phased) {
        c._phased = false;
        if (c._hooks & Component::HookFixedUpdate) _fixedUpdates.Remove(&c, c._order);
        if (c._hooks & Component::HookUpdate) _updates.Remove(&c, c._order);
        if (c._hooks & Component::HookLateUpdate) _lateUpdates.Remove(&c, c._order);
    }
    for (auto& r : _registries)
        if (c._type->IsA(*r->type)) r->list.Remove(&c, c._order);
}

// A registry is made the first time its type is asked for and filled from the components already
// listed; from then on List and Unlist keep it current. Each registry is held by pointer, so the
// returned reference outlives growth of _registries.
ComponentList& Scene::RegistryFor(const ComponentType& type) const {
    for (auto& r : _registries)
        if (r->type == &type) return r->list;
    auto& r = _registries.emplace_back(std::make_unique<Registry>(Registry{&type, {}}));
    for (Component* c : _dispatch)
        if (c && c->_listed && c->_type->IsA(type)) r->list.Add(c, c->_order);
    r->list.Settle();
    return r->list;
}

void Scene::Unregister(Component& c) {
    Unlist(c);
    if (c._dispatchIndex < _dispatch.size() && _dispatch[c._dispatchIndex] == &c) {
        // A hole rather than an erase keeps the other components' indexes right and lets a walk by
        // index go on.
        _dispatch[c._dispatchIndex] = nullptr;
        _dispatchHoles = true;
    }
    c._dispatchIndex = Component::NotDispatched;
}

// Slides the survivors down in order and rewrites their indexes: with A, a hole and B, B moves
// from slot 2 to slot 1 and the size becomes 2.
void Scene::CompactDispatch() {
    if (!_dispatchHoles) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < _dispatch.size(); ++r) {
        if (Component* c = _dispatch[r]) {
            c->_dispatchIndex = static_cast<std::uint32_t>(w);
            _dispatch[w++] = c;
        }
    }
    _dispatch.resize(w);
    _dispatchHoles = false;
}

// --- Destruction

namespace {
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform.Children()) CollectSubtree(child->gameObject, out);
}
}  // namespace

void Scene::Destroy(GameObject& object) {
    if (object._destroyed) return;
    // Deactivate first so OnDisable runs while everything is still wired, then retire the handles.
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // Every object is marked before any OnDisable runs, so a nested Destroy on part of this
    // subtree returns at once.
    for (GameObject* o : subtree) o->_destroyed = true;
    for (GameObject* o : subtree) {
        if (!o->_activeInHierarchy) continue;
        o->_activeInHierarchy = false;
        for (auto& c : o->_components) {
            if (c->_activeAndEnabled) c->SetActiveAndEnabled(false);
        }
    }
    // Leaving the parent at once keeps child walks (pool lookups, Find) from meeting dead objects.
    object.transform.DetachFromParent();
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            if (Scheduler* s = Scheduler::Current()) s->CancelAllOf(*c);
            // Refs read as dead from here on, though the memory stays until the queue is flushed.
            static_cast<Object&>(*c).MarkDestroyed();
        }
        static_cast<Object&>(o->transform).MarkDestroyed();
        static_cast<Object&>(*o).MarkDestroyed();
    }
    // Only the top object is queued. Its descendants are still attached to it, so DestroyNow finds
    // them by walking the tree again.
    _destroyQueue.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component._destroyed) return;
    component._destroyed = true;
    if (component._activeAndEnabled) component.SetActiveAndEnabled(false);
    if (Scheduler* s = Scheduler::Current()) s->CancelAllOf(component);
    static_cast<Object&>(component).MarkDestroyed();
    _componentDestroyQueue.push_back(&component);
}

void Scene::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            // A component that never woke gets no OnDestroy, which keeps the two calls paired.
            if (c->_awoken) Guard(*c, "OnDestroy", [&c] { c->OnDestroy(); });
            Unregister(*c);
        }
    }
}

void Scene::FlushDestroyed() {
    if (_destroyQueue.empty() && _componentDestroyQueue.empty()) {
        CompactDispatch();
        return;
    }
    // OnDestroy may destroy more; loop until the queues stay empty.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        std::vector<Component*> components;
        // Swapped out so that a Destroy called from OnDestroy adds to the member queue and not to
        // the vector being walked. Components go before objects: one whose owner is also queued is
        // gone from the owner's list by the time DestroyNow walks it, so its OnDestroy runs once.
        components.swap(_componentDestroyQueue);
        for (Component* c : components) {
            // Fetched first because the erase below frees the component.
            GameObject& owner = c->gameObject;
            if (c->_awoken) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
            Unregister(*c);
            auto& list = owner._components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
            owner.transform.NoteContentChanged();
        }
        std::vector<GameObject*> roots;
        roots.swap(_destroyQueue);
        for (GameObject* r : roots) DestroyNow(*r);
        std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_destroyed; });
    }
    CompactDispatch();
}

void Scene::DestroyAllExceptSurvivors() {
    // Roots are gathered before any is destroyed, since OnDisable runs inside Destroy and might
    // change _objects. Children need no test of their own: they go or stay with their root.
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (!o->_destroyed && !o->transform.Parent() && !o->_survivesLoads) roots.push_back(o.get());
    for (GameObject* r : roots) Destroy(*r);
    FlushDestroyed();
    _pendingStart.clear();
}

// Unlike a scene load, this takes the surviving roots as well.
void Scene::DestroyAll() {
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (!o->_destroyed && !o->transform.Parent()) roots.push_back(o.get());
    for (GameObject* r : roots) Destroy(*r);
    FlushDestroyed();
    _objects.clear();
    _dispatch.clear();
    _fixedUpdates.Clear();
    _updates.Clear();
    _lateUpdates.Clear();
    for (auto& r : _registries) r->list.Clear();
    _pendingStart.clear();
    _pendingLifecycle.clear();
}

// --- Lookup

void Scene::Retag(GameObject& object, std::string_view from) {
    _byTag.Remove(from, object, object._serial);
    _byTag.Add(*object._tag, object, object._serial);
}

void Scene::Rename(GameObject& object, std::string_view from) {
    _byName.Remove(from, object, object._serial);
    _byName.Add(object.Name(), object, object._serial);
}

// Reads the object's tag and name to find its entries, so both must still be the ones it was
// indexed under.
void Scene::Forget(const GameObject& object) {
    _byTag.Remove(*object._tag, object, object._serial);
    _byName.Remove(object.Name(), object, object._serial);
}

// The first lookup of a tag walks all objects; later ones read the kept list. _objects is in
// creation order, as the index requires of its fill. Entries of objects that left the tag hold
// nullptr, so callers must filter them.
const std::vector<ObjectIndex::Entry>& Scene::Tagged(std::string_view tag) const {
    return _byTag.Watch(tag, [this, tag](auto add) {
        for (const auto& o : _objects)
            if (*o->_tag == tag) add(*o, o->_serial);
    });
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    const auto& entries = Tagged(tag);
    for (const ObjectIndex::Entry& e : entries)
        if (Findable(e.object)) return e.object;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    const auto& entries = Tagged(tag);
    std::vector<GameObject*> out;
    for (const ObjectIndex::Entry& e : entries)
        if (Findable(e.object)) out.push_back(e.object);
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    const auto& entries = _byName.Watch(name, [this, name](auto add) {
        for (const auto& o : _objects)
            if (o->Name() == name) add(*o, o->_serial);
    });
    for (const ObjectIndex::Entry& e : entries)
        if (Findable(e.object)) return e.object;
    return nullptr;
}

// --- Dispatch

void Scene::Dispatch(ComponentList& list, std::string_view phase) {
    // Components enabled during the walk run from the next frame on; disabled ones leave a hole that is skipped.
    // The walk reads only the list: what a component's hook touches is all that is read of it.
    ComponentList::Walk walk(list);
    const ComponentList::Entry* const end = walk.end();
    for (const ComponentList::Entry* entry = walk.begin(); entry != end; ++entry) {
        Component* c = entry->component;
        if (!c) continue;
        assert(c->_activeAndEnabled && c->_started && "a phase list holds only started, active, enabled ones");
        try {
            // Calls through the function pointer stored with the entry, which avoids virtual
            // dispatch where the component's type allows it.
            entry->call(*c);
        } catch (...) {
            // Caught per component, so one failing hook does not keep the rest from running unless
            // the error is rethrown.
            ReportCallbackError(*c, phase);
        }
    }
}

void Scene::RunStarts() {
    // A Start may enable further components; the loop takes them in the same call.
    while (!_pendingStart.empty()) {
        // The two lists trade buffers rather than giving one away, so starting things allocates nothing; a
        // Start that runs the starts again (a scene load) gets a list of its own.
        std::vector<Ref<Component>> own;
        std::vector<Ref<Component>>& pending = _runningStarts ? own : _startBatch;
        // Must be read before the flag is set. Only the outermost run clears the flag, through
        // Done's destructor, so that it is also cleared when an exception leaves the loop.
        const bool outer = !_runningStarts;
        _runningStarts = true;
        struct Done {
            bool& flag;
            bool outer;
            ~Done() {
                if (outer) flag = false;
            }
        } done{_runningStarts, outer};
        pending.clear();
        pending.swap(_pendingStart);
        for (auto& ref : pending) {
            Component* c = ref.Get();
            // A component queued twice is skipped the second time because it has started; one
            // disabled in the meantime is dropped from this batch.
            if (!c || c->_started || !c->_activeAndEnabled) continue;
            // ListPhases ignores components that have not started, so the flag comes first. Both
            // precede Start, so a Start that throws is not tried again.
            c->_started = true;
            ListPhases(*c);
            Guard(*c, "Start", [c] { c->Start(); });
        }
    }
}

bool Scene::ReleaseSpareRoom() {
    // Refused while starts are running or waiting, because replacing the buffers would lose their
    // entries.
    if (_runningStarts || !_pendingStart.empty()) return false;
    for (std::vector<Ref<Component>>* list : {&_pendingStart, &_startBatch}) {
        if (list->capacity() <= KeptStartRoom) continue;
        // Clearing a vector keeps its capacity; swapping with an empty one gives the memory back.
        std::vector<Ref<Component>>().swap(*list);
        list->reserve(KeptStartRoom);
    }
    return true;
}

std::size_t Scene::StartListRoom() const {
    return _pendingStart.capacity() + _startBatch.capacity();
}

void Scene::RunFixedUpdate() {
    Dispatch(_fixedUpdates, "FixedUpdate");
}
void Scene::RunUpdate() {
    Dispatch(_updates, "Update");
}
void Scene::RunLateUpdate() {
    Dispatch(_lateUpdates, "LateUpdate");
}

void Scene::SendApplicationPause(bool paused) {
    // The count is taken once, so components registered by a hook are not told of this change.
    // Indexing also survives the table being reallocated when it grows.
    const std::size_t count = _dispatch.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _dispatch[i];
        if (!c || !c->_activeAndEnabled) continue;
        Guard(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

}  // namespace engine
