#include "engine/scene/GameObject.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace internal {
GameObject*& ConstructingOwner() {
    static GameObject* owner = nullptr;
    return owner;
}
}  // namespace internal

namespace internal {
namespace {
struct NameTable {
    std::mutex mutex;
    std::unordered_map<std::string, std::size_t> counts;
};
NameTable& Names() {
    // Never destroyed: objects torn down during static destruction still give their names back.
    static auto* const table = new NameTable();
    return *table;
}
}  // namespace

const SharedName::Entry* SharedName::Acquire(std::string name) {
    NameTable& names = Names();
    const std::lock_guard lock(names.mutex);
    auto it = names.counts.try_emplace(std::move(name), 0).first;
    ++it->second;
    return &*it;
}

void SharedName::Release(const Entry* entry) noexcept {
    NameTable& names = Names();
    const std::lock_guard lock(names.mutex);
    auto it = names.counts.find(entry->first);
    if (it != names.counts.end() && --it->second == 0) names.counts.erase(it);
}

SharedName::SharedName(std::string name) : _entry(Acquire(std::move(name))) {}

SharedName::~SharedName() {
    Release(_entry);
}

void SharedName::Set(std::string name) {
    const Entry* taken = Acquire(std::move(name));  // before the old one goes: it may be the same name
    Release(_entry);
    _entry = taken;
}
}  // namespace internal

namespace {
// Tags are never freed: they come from a small fixed set, and an object keeps a pointer to its own.
const std::string* InternTag(std::string tag) {
    static std::mutex mutex;
    static std::unordered_set<std::string> tags;
    const std::lock_guard lock(mutex);
    return &*tags.insert(std::move(tag)).first;
}
const std::string* Untagged() {
    static const std::string* const untagged = InternTag("Untagged");
    return untagged;
}
}  // namespace

GameObject::GameObject(Scene& scene, std::string name)
    : transform(*this), _scene(scene), _name(std::move(name)), _tag(Untagged()) {}

void* GameObject::operator new(std::size_t) {  // final: always one GameObject
    return internal::ArenaOf<GameObject>().Allocate();
}

void GameObject::operator delete(void* p) noexcept {
    internal::ArenaOf<GameObject>().Free(p);
}

GameObject::~GameObject() {
    _scene.Forget(*this);
    // Components go before the transform they refer to.
    for (auto it = _components.rbegin(); it != _components.rend(); ++it) it->reset();
    _components.clear();
}

void GameObject::SetName(std::string name) {
    if (name == _name.Get()) return;
    std::string from = _name.Get();
    _name.Set(std::move(name));
    _scene.Rename(*this, from);
}

void GameObject::SetTag(std::string tag) {
    if (tag == *_tag) return;
    const std::string* from = std::exchange(_tag, InternTag(std::move(tag)));
    _scene.Retag(*this, *from);
}

void GameObject::SetLayer(int layer) {
    if (layer != _layer) ++_layerChanges;
    _layer = layer;
}

void GameObject::Attach(ComponentPtr component, const ComponentType& type, std::uint8_t hooks,
                        const Component::HookCalls& calls) {
    Component& c = *component;
    c._type = &type;
    c._hooks = hooks;
    c._calls = &calls;
    _components.push_back(std::move(component));
    transform.NoteContentChanged();
    _scene.Register(c);
    if (_destroyed) return;
    if (_scene.Constructing()) {
        _scene.QueueLifecycle(c);
    } else if (_activeInHierarchy) {
        _scene.ActivateComponent(c);
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    transform.NoteContentChanged();
    if (_destroyed) {
        _activeInHierarchy = false;
        return;
    }
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = transform.Parent();
    bool now = _activeSelf && !_destroyed && (parent ? parent->gameObject._activeInHierarchy : true);
    // Children depend only on our flag and their own, so nothing below changes when we do not.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Walk by index: a callback may add components; those added now were already handled by Attach.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count && i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (c._destroyed) continue;
        if (now) {
            if (_scene.Constructing()) {
                _scene.QueueLifecycle(c);
            } else {
                _scene.ActivateComponent(c);
            }
        } else {
            if (c._activeAndEnabled) c.SetActiveAndEnabled(false);
            // Routines end with their object's activity; calls by name go on.
            if (Scheduler* s = Scheduler::Current()) s->CancelRoutinesOf(c);
        }
        if (_activeInHierarchy != now) return;  // a callback flipped us again; that call finished the walk
    }
    // The children are copied because callbacks may reparent them; onto one shared stack, so that switching
    // objects on and off in play allocates nothing once it has grown. Nested calls use the part above ours.
    static std::vector<Transform*> stack;
    const std::size_t base = stack.size();
    stack.insert(stack.end(), transform.Children().begin(), transform.Children().end());
    const std::size_t top = stack.size();
    struct Pop {
        std::size_t base;
        ~Pop() { stack.resize(base); }
    } pop{base};
    for (std::size_t i = base; i < top; ++i) stack[i]->gameObject.RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    RefreshActiveInHierarchy();
}

void GameObject::DontDestroyOnLoad() {
    if (transform.Parent()) transform.SetParent(nullptr, true);
    _survivesLoads = true;
}

bool GameObject::SurvivesLoads() const {
    const Transform* t = &transform;
    while (t->Parent()) t = t->Parent();
    return t->gameObject._survivesLoads;
}

}  // namespace engine
