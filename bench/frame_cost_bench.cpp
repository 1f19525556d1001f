// Fixed per-frame costs: dispatching a few busy components among many idle ones, the collectable pool's
// put/pop, and the whole headless shop (simulated seconds per CPU second, at its start and while walking).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/LoopSystems.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
#include "game/GameSetup.h"
#include "game/core/GameContext.h"
#include "game/core/ObjectPoolManager.h"
#include "game/player/PlayerMove.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class Counting : public Component {
public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

class Inert : public Component {
public:
    int unused = 0;
};

// Target: <= 30 us a frame for 10,000 counting components among 40,000 that override nothing.
void BM_DispatchCountingAmongInert(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.GetScene();
    for (int i = 0; i < 10000; ++i) {
        // Interleaved, so the idle ones sit between the busy ones as in a real scene.
        for (int k = 0; k < 4; ++k) scene.CreateGameObject("Idle").AddComponent<Inert>();
        scene.CreateGameObject("Busy").AddComponent<Counting>();
    }
    scene.RunStarts();
    for (auto _ : state) scene.RunUpdate();
}
BENCHMARK(BM_DispatchCountingAmongInert)->Unit(benchmark::kMicrosecond);

fs::path TempDirectory() {
    std::string pattern = (fs::temp_directory_path() / "linendash-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return fs::temp_directory_path();
    return pattern;
}

// Target: <= 0.5 ms for 1,000 pairs, with 1,000 sheets of another template in use ahead of the idle coins.
void BM_PoolPutPop1000(benchmark::State& state) {
    Engine engine;
    game::GameContext context;
    Prefab coin{"Coin", true, [](GameObject& go) { go.AddComponent<Inert>(); }};
    Prefab sheet{"Sheet", true, [](GameObject& go) { go.AddComponent<Inert>(); }};
    Transform& pool = game::ObjectPoolManager::GetObjectPool("Collectables").transform;
    for (int i = 0; i < 1000; ++i) game::ObjectPoolManager::InstObjInPool(sheet, pool, math::Zero, math::Identity);
    std::vector<GameObject*> coins;
    for (int i = 0; i < 100; ++i)
        coins.push_back(&game::ObjectPoolManager::InstObjInPool(coin, pool, math::Zero, math::Identity));
    for (GameObject* go : coins) go->SetActive(false);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            GameObject& go = game::ObjectPoolManager::InstObjInPool(coin, pool, math::Zero, math::Identity);
            go.SetActive(false);
        }
    }
}
BENCHMARK(BM_PoolPutPop1000)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game as `linendash --headless` runs it: real assets, SQLite preferences (the periodic save included),
// the SDK stand-ins. Reports simulated time over CPU time; target >= 2000x. The second argument batches every
// frame as `--draw-counts` does (a window's CPU half of drawing, without the GPU).
void BM_HeadlessShop(benchmark::State& state) {
    const bool walking = state.range(0) != 0;
    const bool drawing = state.range(1) != 0;
    const int frames = 60 * 600;  // ten simulated minutes at 60 frames a second
    const fs::path dir = TempDirectory();
    const fs::path previousRoot = Resources::Root();
    Resources::SetRoot(bench_support::SourceTree() / "assets");
    auto previousPrefs = PlayerPrefs::UseBackend(SqlitePrefs::Open(dir / "prefs.sqlite"));
    const LogLevel previousLevel = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Error);
    double ratio = 0.0, uiRebuilt = 0.0;
    {
        Engine engine;
        game::GameContext gameContext;
        sdk::SdkOptions options;
        options.dataDir = dir;
        options.ads.closeByItself = true;
        sdk::Sdks sdks(engine, options);
        NullRenderer renderer;
        LoopSystems systems(engine, renderer);
        engine.SetRendering(drawing);
        game::RegisterScenes(engine);
        engine.Scenes().LoadNow(game::FirstSceneName());
        engine.Run(120);  // past the first frames' start-up
        Input& input = engine.GetInput();
        const Vector2 centre(360.0f, 640.0f);
        if (walking) {
            input.SetScreenSize({720.0f, 1280.0f});
            // The start panel would hold the player until it is closed.
            if (GameObject* player = engine.GetScene().FindWithTag("Player"))
                if (auto* move = player->GetComponent<game::PlayerMove>()) move->SetEnabled(true);
            input.FeedMouseButton(true, centre);
        }
        const int rebuilds = engine.UI().BatchRebuilds();
        for (auto _ : state) {
            const double cpu0 = CpuSeconds();
            for (int f = 0; f < frames; ++f) {
                if (walking && f % 60 == 0) {
                    // A square, a second a side, dragged on the virtual joystick, so the player stays on the floor.
                    const Vector2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
                    input.FeedMouseMotion(centre + dirs[(f / 60) % 4] * 300.0f);
                }
                engine.Frame(1.0f / 60.0f);
            }
            const double cpu = CpuSeconds() - cpu0;
            state.SetIterationTime(cpu);
            ratio = (frames / 60.0) / cpu;
        }
        uiRebuilt = static_cast<double>(engine.UI().BatchRebuilds() - rebuilds) / frames;
    }
    Log::SetMinimumLevel(previousLevel);
    PlayerPrefs::UseBackend(std::move(previousPrefs));
    Resources::SetRoot(previousRoot);
    fs::remove_all(dir);
    state.counters["sim_per_cpu"] = ratio;
    state.counters["us_per_frame"] = 1e6 / (60.0 * ratio);
    // Drawing: the share of frames whose HUD changed (the rest re-use its triangles).
    if (drawing) state.counters["ui_rebuilt"] = uiRebuilt;
}
BENCHMARK(BM_HeadlessShop)
    ->ArgNames({"walking", "drawing"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
