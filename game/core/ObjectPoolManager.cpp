#include "game/core/ObjectPoolManager.h"

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "game/core/GameContext.h"

namespace game {

namespace {
std::vector<engine::Ref<engine::GameObject>>& List() {
    return GameContext::Get().Pools().pools;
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
    const std::string cloneName = obj.name + "(Clone)";
    for (engine::Transform* child : pool.Children()) {
        engine::GameObject& copy = child->gameObject;
        if (copy.Name() == cloneName && !copy.ActiveSelf() && copy.IsAlive()) {
            child->SetPositionAndRotation(pos, rota);
            copy.SetActive(true);
            return copy;
        }
    }
    return pool.gameObject.GetScene().Instantiate(obj, pos, rota, &pool);
}

const std::vector<engine::Ref<engine::GameObject>>& ObjectPoolManager::Pools() {
    return List();
}

}  // namespace game
