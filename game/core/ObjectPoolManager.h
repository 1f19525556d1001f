// Named pool roots kept for the whole game (in its context), and pooled copies of templates reused by their "(Clone)"
// name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"

namespace game {

class ObjectPoolManager {
public:
    // The live pool root of that name, or a new one in the active scene.
    static engine::GameObject& GetObjectPool(const std::string& name);
    // An idle direct child of `pool` named "<template>(Clone)" switched back on at the pose, else a new copy.
    static engine::GameObject& InstObjInPool(const engine::Prefab& obj, engine::Transform& pool,
                                             const engine::Vector3& pos, const engine::Quaternion& rota);
    // The registry as it stands (destroyed roots stay until the next lookup that misses).
    static const std::vector<engine::Ref<engine::GameObject>>& Pools();
};

// The pool roots of one game context.
struct PoolRegistry {
    std::vector<engine::Ref<engine::GameObject>> pools;
};

}  // namespace game
