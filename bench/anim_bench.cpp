// Cost of animating a shop full of humanoids: facade writes plus the pose update of every rig, per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/Engine.h"
#include "game/player/HumanoidRig.h"

namespace {

void BM_HumanoidFrame(benchmark::State& state) {
    engine::Engine engine;
    std::vector<game::HumanoidRig> rigs;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        rigs.push_back(game::HumanoidRig::Build(engine.GetScene().CreateGameObject("Human")));
        rigs.back().animation->SetIsItem(i % 2 == 0);
        rigs.back().animation->SetIsSleeping(i % 5 == 0);
    }
    engine.Frame(1.0f / 60.0f);
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (auto& rig : rigs) rig.animation->SetSqrSpeed(t);
        for (auto& rig : rigs) rig.poseDriver->Step(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HumanoidFrame)->Arg(30)->Arg(200);

}  // namespace
