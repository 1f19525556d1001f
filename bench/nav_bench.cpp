// What the assistants' navigation costs: eight agents crossing the real shop's navigation mesh, one crowd
// update per frame (target: 50 µs), and the bake the shop does when it loads or an area opens.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Heap.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/BakeMemory.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/GameSetup.h"
#include "game/assistants/Assistant.h"
#include "game/core/GameContext.h"
#include "game/stage/Game.h"
#include "support/SilentAudio.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
constexpr float Step = 1.0f / 60.0f;

// The shop as the game loads it, its own assistants sent home and eight walkers of our own in their place,
// each sent on to a new random spot of the floor whenever it arrives.
struct NavShop {
    NavShop() {
        // The heap as the game sets it up, so that a bake's big arrays get pages of their own as they do there.
        engine::heap::KeepLargeBlocksApart();
        engine::Resources::SetRoot(bench_support::SourceTree() / "assets");
        previousPrefs = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
        engine::AudioBackend::Use(std::make_unique<bench_support::SilentAudio>());
        context = std::make_unique<game::GameContext>();
        engine::Random::InitState(17);
        game::RegisterScenes(engine);
        engine.Scenes().LoadNow(game::FirstSceneName());
        engine.Frame(Step);
        game = engine.GetScene().FindWithTag("GameController")->GetComponent<game::Game>();
        for (const auto& a : game->assistants) a->gameObject.SetActive(false);
        surface = engine::NavMeshSurface::Find();
        for (int i = 0; i < 8; ++i) {
            auto& go = engine.GetScene().CreateGameObject("Walker");
            go.transform.SetPosition(RandomSpot());
            auto& agent = go.AddComponent<engine::NavMeshAgent>();
            agent.SetSpeed(2.0f);
            agent.SetDestination(RandomSpot());
            agents.push_back(&agent);
        }
        engine.Frame(Step);
    }
    ~NavShop() {
        context.reset();
        engine::AudioBackend::Use(nullptr);
        engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
    }
    engine::Vector3 RandomSpot() const {
        for (;;) {
            const engine::Vector3 p{engine::Random::Range(-11.0f, 11.0f), 0.0f, engine::Random::Range(-14.0f, 14.0f)};
            engine::Vector3 hit{0.0f};
            if (surface && surface->SamplePosition(p, 0.5f, hit)) return hit;
        }
    }
    void Retarget() {
        for (engine::NavMeshAgent* a : agents)
            if (a->HasArrived()) a->SetDestination(RandomSpot());
    }

    engine::LogCapture log;
    engine::Engine engine;
    std::unique_ptr<game::GameContext> context;
    std::unique_ptr<engine::PrefsBackend> previousPrefs;
    game::Game* game = nullptr;
    engine::NavMeshSurface* surface = nullptr;
    std::vector<engine::NavMeshAgent*> agents;
};

void BM_CrowdUpdateEightAgents(benchmark::State& state) {
    NavShop shop;
    if (!shop.surface || !shop.surface->IsBaked()) {
        state.SkipWithError("the shop has no navigation mesh");
        return;
    }
    int moving = 0;
    for (auto _ : state) {
        shop.surface->Step(Step);
        state.PauseTiming();
        shop.Retarget();
        for (engine::NavMeshAgent* a : shop.agents) moving += glm::length(a->Velocity()) > 0.1f ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["agents"] = static_cast<double>(shop.agents.size());
    state.counters["moving"] = state.iterations() ? moving / static_cast<double>(state.iterations()) : 0.0;
    state.counters["polygons"] = shop.surface->PolygonCount();
}
BENCHMARK(BM_CrowdUpdateEightAgents)->Unit(benchmark::kMicrosecond);

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A bake as an area opening does it: the blocks the previous bake freed are still kept.
void BM_BakeShopNavMesh(benchmark::State& state) {
    NavShop shop;
    const long before = MinorFaults();
    for (auto _ : state) benchmark::DoNotOptimize(shop.surface->Bake());
    state.counters["faults/bake"] =
        benchmark::Counter(static_cast<double>(MinorFaults() - before), benchmark::Counter::kAvgIterations);
    state.counters["polygons"] = shop.surface->PolygonCount();
    state.counters["kept_kB"] = static_cast<double>(engine::nav_memory::KeptBytes()) / 1024.0;
}
BENCHMARK(BM_BakeShopNavMesh)->Unit(benchmark::kMillisecond);

// The first bake of a process: nothing kept from an earlier one.
void BM_BakeShopNavMeshCold(benchmark::State& state) {
    NavShop shop;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::nav_memory::Release();
        const long before = MinorFaults();
        state.ResumeTiming();
        benchmark::DoNotOptimize(shop.surface->Bake());
        state.PauseTiming();
        faults += MinorFaults() - before;
        state.ResumeTiming();
    }
    state.counters["faults/bake"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BakeShopNavMeshCold)->Unit(benchmark::kMillisecond);

// A bake whose mesh is kept from an earlier one (a stage loaded again): from memory, or (Arg 1) from its file
// in the cache directory, as a new start finds it.
void BM_BakeShopNavMeshFound(benchmark::State& state) {
    const bool fromFile = state.range(0) != 0;
    std::string pattern = (fs::temp_directory_path() / "linendash-navcache-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    engine::NavMeshCache::Configure(dir, fromFile ? 0 : 2, 8);
    NavShop shop;
    shop.surface->Bake();
    for (auto _ : state) benchmark::DoNotOptimize(shop.surface->Bake());
    const engine::NavMeshCache::Counts counts = engine::NavMeshCache::GetCounts();
    state.counters["found"] = benchmark::Counter(static_cast<double>(counts.memoryHits + counts.fileHits),
                                                 benchmark::Counter::kAvgIterations);
    engine::NavMeshCache::Disable();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}
BENCHMARK(BM_BakeShopNavMeshFound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
