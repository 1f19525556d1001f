// What a burst of effects costs on the main thread: PlaySE through the real OpenAL path (null output
// without a device), with the clips the build renders.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio/AudioOutput.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/core/GameContext.h"
#include "game/sound/Sound.h"
#include "game/store/ConfigStore.h"

namespace {

void UseBuiltAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::SetRoot(exe.parent_path().parent_path() / "app" / "assets");
}

void BM_PlaySE_Burst(benchmark::State& state) {
    UseBuiltAssets();
    engine::AudioOutput output = engine::OpenAudioOutput();
    state.SetLabel(output.description);
    engine::AudioBackend::Use(std::move(output.backend));
    {
        engine::Engine engine;
        game::GameContext context;
        game::ConfigStore::Instance().LoadFromPlayerPrefs();
        game::Sound::PlaySE(game::SE::Pop);  // loads every clip once, outside the timing
        int played = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(game::Sound::PlaySE(game::SE::Pop));
            benchmark::DoNotOptimize(game::Sound::PlaySE(game::SE::FactoryShop));
            if (++played % 8 == 0) engine.Frame(1.0f / 60.0f);
        }
        state.SetItemsProcessed(state.iterations() * 2);
    }
    engine::AudioBackend::Use(nullptr);
}
BENCHMARK(BM_PlaySE_Burst);

void BM_SoundManagerStartUp(benchmark::State& state) {
    UseBuiltAssets();
    engine::Engine engine;
    for (auto _ : state) {
        game::GameContext context;  // a new game: a new manager
        game::ConfigStore::Instance().LoadFromPlayerPrefs();
        benchmark::DoNotOptimize(game::Sound::StopBGM());  // decodes the thirteen clips
    }
}
BENCHMARK(BM_SoundManagerStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
