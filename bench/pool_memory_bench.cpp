// What one idle pooled copy costs in the C heap (bytes), the figure the long run's memory follows: the shop fills
// its pools with a hundred copies of each linen kind and of money packages, and bigger stages add kinds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Heap.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/core/ItemType.h"
#include "game/core/ObjectPoolManager.h"
#include "game/scene/ShopPrefabs.h"

namespace {

using game::ItemType;

constexpr int Copies = 5000;

// Bytes per idle copy of each template: `Copies` are made into a pool and switched off, as a pre-fill does, and
// the live heap is read before and after. Components and objects come from chunks of at most 64 kB, so the
// last, part-filled chunk of each class blurs the figure by a few bytes at this count. All kinds are made in
// one scene and nothing is freed between them, so no kind fills the room another left.
void BM_PooledCopyBytes(benchmark::State& state) {
    for (auto _ : state) {
        engine::LogCapture log;
        engine::Engine engine;
        engine::Scene& scene = engine.GetScene();
        const struct {
            const char* name;
            engine::PrefabRef prefab;
        } kinds[] = {
            {"money", game::ShopPrefabs::MoneyPackage()},
            {"sheet", game::ShopPrefabs::FieldItem(ItemType::FieldItem1)},
            {"towel", game::ShopPrefabs::FieldItem(ItemType::FieldItem2)},
            {"pillow", game::ShopPrefabs::FieldItem(ItemType::FieldItem3)},
            {"blanket", game::ShopPrefabs::FieldItem(ItemType::FieldItem4)},
        };
        for (const auto& kind : kinds) {
            engine::Transform& pool = scene.CreateGameObject("Pool").transform;
            auto fill = [&](int n) {
                // All made before any is switched off, or the pool would hand the idle one out again.
                std::vector<engine::GameObject*> made;
                made.reserve(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i)
                    made.push_back(&game::ObjectPoolManager::InstObjInPool(*kind.prefab, pool, {0.0f, 0.0f, 0.0f},
                                                                           {1.0f, 0.0f, 0.0f, 0.0f}));
                for (engine::GameObject* copy : made) copy->SetActive(false);
                engine.Run(1);
            };
            fill(1);  // the first copy makes the kind's shared looks and materials
            const auto before = engine::heap::Read();
            fill(Copies);
            const auto after = engine::heap::Read();
            if (!before || !after) {
                state.SkipWithError("the C library does not tell its heap");
                return;
            }
            state.counters[kind.name] = static_cast<double>(after->liveKb - before->liveKb) * 1024.0 / Copies;
        }
    }
}
BENCHMARK(BM_PooledCopyBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
