// The game as the bot plays it, in the real loop on a fresh save kept in SQLite: how many seconds of play one
// CPU second runs (stage 1, start to clear), and what the periodic progress save costs in the middle of play
// (serialising the record and committing it), as a median of single saves.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Heap.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/App.h"
#include "engine/runtime/LoopSystems.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
#include "engine/time/Time.h"
#include "game/GameSetup.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/core/GameContext.h"
#include "game/stage/StageFloors.h"
#include "game/store/PermanentStore.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The assets of the build tree (with the rendered sounds), else the source tree's.
fs::path AssetRoot() {
    std::error_code ec;
    const fs::path built = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "app" / "assets";
    return !ec && fs::exists(built / "Sounds") ? built : bench_support::SourceTree() / "assets";
}

// The process's sound output, chosen once as a headless run of the executable does: silent.
void UseGameAudio() {
    static bool chosen = false;
    if (chosen) return;
    chosen = true;
    engine::AudioOutputOptions options;
    options.silent = true;
    engine::AudioBackend::Use(engine::OpenAudioOutput(options).backend);
}

// A fresh save in a scratch directory, the shop loaded and the bot at the controls, as `linendash --headless
// --autoplay` runs it: the same sound output, the publisher's stand-ins with their overlay, and the loop's
// systems over the null renderer with nothing drawn (the UI's input and layout still run).
struct BotRun {
    BotRun() {
        // The heap as the game sets it up: big blocks get pages of their own, given back when freed.
        engine::heap::KeepLargeBlocksApart();
        std::string pattern = (fs::temp_directory_path() / "linendash-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "linendash-bench";
        engine::Resources::SetRoot(AssetRoot());
        previousPrefs = engine::PlayerPrefs::UseBackend(engine::SqlitePrefs::Open(dir / "prefs.sqlite"));
        UseGameAudio();
        engine::AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        options.seconds = 1e9;
        app.emplace(options);
        context.emplace();
        engine::sdk::SdkOptions sdkOptions;
        sdkOptions.dataDir = dir;
        sdkOptions.overlay = true;
        sdkOptions.ads.closeByItself = true;
        sdks.emplace(app->GetEngine(), sdkOptions);
        game::RegisterScenes(app->GetEngine());
        game::autoplay::AutoplayBot::Options botOptions;
        botOptions.stages = 1;
        bot.emplace(app->GetEngine(), botOptions);
        app->beforeFrame = [this] { bot->BeforeFrame(); };
        systems.emplace(app->GetEngine(), renderer);
        app->GetEngine().SetRendering(false);  // as a headless run without draw counts
        app->GetEngine().Scenes().LoadNow(game::FirstSceneName());
    }
    ~BotRun() {
        bot.reset();
        systems.reset();
        sdks.reset();
        context.reset();  // the sound manager's sources go while the scene and the silent device stand
        app.reset();
        engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Frames until the bot is done or `seconds` of game time have passed.
    void Play(double seconds) {
        const double until = engine::Time::timeAsDouble() + seconds;
        while (!bot->Done() && engine::Time::timeAsDouble() < until) app->StepFrame(app->Options().headlessStep);
    }

    fs::path dir;
    std::unique_ptr<engine::PrefsBackend> previousPrefs;
    std::optional<engine::App> app;
    std::optional<game::GameContext> context;
    std::optional<engine::sdk::Sdks> sdks;
    engine::NullRenderer renderer;
    std::optional<engine::LoopSystems> systems;
    std::optional<game::autoplay::AutoplayBot> bot;
};

// Stage 1 by the bot, once per iteration; `beforeRun` (untimed) sets up what each run starts from.
void PlayStage1(benchmark::State& state, const std::function<void()>& beforeRun) {
    double played = 0.0, cpu = 0.0;
    long frames = 0, cleared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        beforeRun();
        auto run = std::make_unique<BotRun>();
        const double start = engine::Time::timeAsDouble();
        const long startFrame = engine::Time::frameCount();
        state.ResumeTiming();
        const double cpuStart = CpuSeconds();
        run->Play(1800.0);
        cpu += CpuSeconds() - cpuStart;
        state.PauseTiming();
        played += engine::Time::timeAsDouble() - start;
        frames += engine::Time::frameCount() - startFrame;
        cleared += static_cast<long>(run->bot->Results().size());
        run.reset();
        state.ResumeTiming();
    }
    state.counters["game_s"] = played / static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["game_s_per_cpu_s"] = cpu > 0.0 ? played / cpu : 0.0;
    state.counters["us_per_frame"] = frames > 0 ? cpu * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["cleared"] = static_cast<double>(cleared) / static_cast<double>(state.iterations());
}

// Every navigation mesh baked: nothing kept from an earlier bake.
void BM_AutoplayStage1(benchmark::State& state) {
    engine::NavMeshCache::Disable();
    PlayStage1(state, [] {});
}
BENCHMARK(BM_AutoplayStage1)->Unit(benchmark::kSecond)->Iterations(3);

// The floors a player meets, baked by this binary into a scratch directory as the build bakes them for the
// game (a mesh's key names the executable that baked it, so the game's own would not match here).
struct ShippedMeshes {
    ShippedMeshes() {
        std::string pattern = (fs::temp_directory_path() / "linendash-bench-navmeshes-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "linendash-bench-navmeshes";
        engine::Resources::SetRoot(AssetRoot());
        engine::NavMeshCache::Disable();
        engine::NavMeshCache::Configure(dir, 2, 100000);
        if (const game::StageFloorWalk walk = game::WalkStageFloorsApart(); !walk.why.empty())
            std::fprintf(stderr, "autoplay_bench: the floors were not all baked: %s\n", walk.why.c_str());
        engine::NavMeshCache::Disable();
    }
    ~ShippedMeshes() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// With the game's cache of baked meshes (in memory here). Arg 0: each run is a first start, the cache empty,
// so only a mesh baked earlier in the same run is found again. Arg 1: every mesh kept from an untimed run
// before, as a start on a save played before finds them in its files. Arg 2: a first start of the game as it
// is built, with the meshes it ships.
void BM_AutoplayStage1MeshCache(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    std::optional<ShippedMeshes> shipped;
    if (state.range(0) == 2) shipped.emplace();
    const fs::path shippedDir = shipped ? shipped->dir : fs::path();
    engine::NavMeshCache::Disable();
    engine::NavMeshCache::Configure({}, 16, 0, shippedDir);
    if (warm) {
        BotRun run;
        run.Play(1800.0);
    }
    double found = 0.0, made = 0.0;
    const auto count = [&found, &made] {
        const engine::NavMeshCache::Counts counts = engine::NavMeshCache::GetCounts();
        found += counts.memoryHits + counts.fileHits + counts.shippedHits;
        made += counts.misses;
    };
    bool first = true;
    PlayStage1(state, [&] {
        if (!first) count();
        first = false;
        if (!warm) engine::NavMeshCache::Disable();
        engine::NavMeshCache::Configure({}, 16, 0, shippedDir);  // counts from zero; what is kept stays
    });
    count();
    const auto runs = static_cast<double>(state.iterations());
    state.counters["bakes_found"] = found / runs;
    state.counters["bakes_made"] = made / runs;
    engine::NavMeshCache::Disable();
}
BENCHMARK(BM_AutoplayStage1MeshCache)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(3);

// One save, as the game makes it once a second, between frames of play: the bot has played a minute, and
// between two timed saves the game plays on for a second so the record and the caches are as play leaves them.
void BM_SaveDuringPlay(benchmark::State& state) {
    BotRun run;
    run.Play(60.0);
    game::PermanentStore& store = game::PermanentStore::Instance();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.Save();
        const auto took = std::chrono::steady_clock::now() - start;
        micros.push_back(std::chrono::duration<double, std::micro>(took).count());
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        state.PauseTiming();
        run.Play(1.0);
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
    state.counters["p90_us"] = micros.empty() ? 0.0 : micros[micros.size() * 9 / 10];
    state.counters["record_bytes"] =
        static_cast<double>(engine::PlayerPrefs::GetString(game::PermanentStore::PlayerPrefsKey).size());
}
BENCHMARK(BM_SaveDuringPlay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
