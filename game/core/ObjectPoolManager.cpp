#include "game/core/ObjectPoolManager.h"

#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/scene/Scene.h"
#include "game/core/GameContext.h"

namespace game {

namespace {
std::vector<engine::Ref<engine::GameObject>>& List() {
    return GameContext::Get().Pools().pools;
}

constexpr std::string_view CloneSuffix = "(Clone)";

bool IsCloneOf(std::string_view name, std::string_view templateName) {
    return name.size() == templateName.size() + CloneSuffix.size() && name.starts_with(templateName) &&
           name.ends_with(CloneSuffix);
}

class PooledCopy;

// The idle copies of one pool root, per template, in the order they were put back. A copy joins its queue
// when it is switched off; whether it may be taken is checked when it comes out, under the same rules as
// ever (still idle, still a direct child, still named after its template), so a queue entry is only a hint.
class PoolIdleCopies : public engine::Component {
    ENGINE_COMPONENT(PoolIdleCopies, engine::Component)
public:
    struct Queue {
        std::string templateName;
        std::vector<engine::Ref<PooledCopy>> idle;
        std::size_t head = 0;

        void Push(PooledCopy& copy);
        PooledCopy* Pop();
    };

    Queue& For(const engine::Prefab& prefab);

private:
    std::vector<std::unique_ptr<Queue>> _queues;  // boxed: copies point at theirs
};

class PooledCopy : public engine::Component {
    ENGINE_COMPONENT(PooledCopy, engine::Component)
public:
    engine::Ref<PoolIdleCopies> pool;
    PoolIdleCopies::Queue* queue = nullptr;
    bool queued = false;

    void OnDisable() override { QueueIfIdle(); }
    void QueueIfIdle() {
        if (queued || gameObject.ActiveSelf() || !pool) return;
        queue->Push(*this);
    }
};

void PoolIdleCopies::Queue::Push(PooledCopy& copy) {
    copy.queued = true;
    // The taken front is reclaimed once it outweighs the rest, so a steady put/take stays within capacity.
    if (head > 0 && head >= idle.size() / 2) {
        idle.erase(idle.begin(), idle.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }
    idle.emplace_back(&copy);
}

PooledCopy* PoolIdleCopies::Queue::Pop() {
    while (head < idle.size()) {
        PooledCopy* copy = idle[head].Get();
        idle[head++] = {};
        if (!copy) continue;
        copy->queued = false;
        engine::GameObject& go = copy->gameObject;
        if (!go.ActiveSelf() && IsCloneOf(go.Name(), templateName) && copy->pool &&
            go.transform.Parent() == &copy->pool->transform)
            return copy;
    }
    idle.clear();
    head = 0;
    return nullptr;
}

PoolIdleCopies::Queue& PoolIdleCopies::For(const engine::Prefab& prefab) {
    for (auto& q : _queues)
        if (q->templateName == prefab.name) return *q;
    Queue& q = *_queues.emplace_back(std::make_unique<Queue>());
    q.templateName = prefab.name;
    // Copies put here before the pool kept queues (or by other hands) join it once.
    for (engine::Transform* child : transform.Children()) {
        engine::GameObject& copy = child->gameObject;
        if (!IsCloneOf(copy.Name(), prefab.name) || copy.GetComponent<PooledCopy>()) continue;
        PooledCopy& marker = copy.AddComponent<PooledCopy>();
        marker.pool = engine::Ref<PoolIdleCopies>(this);
        marker.queue = &q;
        marker.QueueIfIdle();
    }
    return q;
}
}  // namespace

engine::GameObject& ObjectPoolManager::GetObjectPool(const std::string& name) {
    auto& pools = List();
    bool sawDestroyed = false;
    for (const auto& ref : pools) {
        engine::GameObject* pool = ref.Get();
        if (!pool) {
            sawDestroyed = true;
            continue;
        }
        if (pool->Name() == name) return *pool;
    }
    if (sawDestroyed) std::erase_if(pools, [](const auto& ref) { return !ref.IsAlive(); });
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) throw std::logic_error("ObjectPoolManager::GetObjectPool needs an active scene");
    engine::GameObject& created = scene->CreateGameObject(name);
    pools.emplace_back(&created);
    return created;
}

engine::GameObject& ObjectPoolManager::InstObjInPool(const engine::Prefab& obj, engine::Transform& pool,
                                                     const engine::Vector3& pos, const engine::Quaternion& rota) {
    PoolIdleCopies* idle = pool.gameObject.GetComponent<PoolIdleCopies>();
    if (!idle) idle = &pool.gameObject.AddComponent<PoolIdleCopies>();
    PoolIdleCopies::Queue& queue = idle->For(obj);
    if (PooledCopy* marker = queue.Pop()) {
        engine::GameObject& copy = marker->gameObject;
        copy.transform.SetPositionAndRotation(pos, rota);
        copy.SetActive(true);
        return copy;
    }
    engine::GameObject& copy = pool.gameObject.GetScene().Instantiate(obj, pos, rota, &pool);
    PooledCopy& marker = copy.AddComponent<PooledCopy>();
    marker.pool = engine::Ref<PoolIdleCopies>(idle);
    marker.queue = &queue;
    marker.QueueIfIdle();  // a template that starts switched off gives an idle copy
    return copy;
}

const std::vector<engine::Ref<engine::GameObject>>& ObjectPoolManager::Pools() {
    return List();
}

}  // namespace game
