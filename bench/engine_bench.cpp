// Engine core costs: Update dispatch, tween advancing, scene reload.
#include <benchmark/benchmark.h>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

class Counter : public Component {
public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

// Target: <= 50 ns per component update.
void BM_UpdateDispatch10k(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.GetScene();
    for (int i = 0; i < 10000; ++i) scene.CreateGameObject("C").AddComponent<Counter>();
    scene.RunStarts();
    for (auto _ : state) scene.RunUpdate();
    state.SetItemsProcessed(state.iterations() * 10000);  // 1e9 / items_per_second = ns per component
}
BENCHMARK(BM_UpdateDispatch10k);

// Target: <= 50 us per frame for 2,000 running tweens.
void BM_Advance2000Tweens(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Tweens::SetCapacity(2048, 64);
    for (int i = 0; i < 2000; ++i) {
        GameObject& go = scene.CreateGameObject("T");
        Tweens::LocalMove(go.transform, Vector3(static_cast<float>(i), 1, 0), 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) engine.Tweening().Update(1.0f / 60.0f, 1.0f / 60.0f);
}
BENCHMARK(BM_Advance2000Tweens)->Unit(benchmark::kMicrosecond);

// Target: <= 5 ms to reload a scene of 2,000 objects.
void BM_Reload2000Objects(benchmark::State& state) {
    Engine engine;
    engine.Scenes().Register("Shop", [](Scene& s) {
        for (int i = 0; i < 1000; ++i) {
            GameObject& parent = s.CreateGameObject("Bed");
            s.CreateGameObject("Sheet", &parent.transform).AddComponent<Counter>();
        }
    });
    engine.Scenes().LoadNow("Shop");
    for (auto _ : state) engine.Scenes().LoadNow("Shop");
}
BENCHMARK(BM_Reload2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
