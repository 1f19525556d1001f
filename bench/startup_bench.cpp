// What the start of the game costs before its first frame: the UI atlas drawn from nothing against read back
// from the cache an earlier start left (and laid out without pixels, for a run that draws nothing), and the music
// opened for streaming against decoded whole.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/ui/UIAtlas.h"

namespace {

std::filesystem::path ScratchCache() {
    return std::filesystem::temp_directory_path() / "linendash-startup-bench";
}

void BM_UIAtlasDrawn(benchmark::State& state) {
    for (auto _ : state) {
        engine::UIAtlas atlas{std::filesystem::path()};
        benchmark::DoNotOptimize(atlas.Texture().Pixels().data());
    }
}
BENCHMARK(BM_UIAtlasDrawn)->Unit(benchmark::kMillisecond);

void BM_UIAtlasFromCache(benchmark::State& state) {
    const auto dir = ScratchCache();
    { engine::UIAtlas first(dir); }  // leaves the cache
    for (auto _ : state) {
        engine::UIAtlas atlas(dir);
        benchmark::DoNotOptimize(atlas.Texture().Pixels().data());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UIAtlasFromCache)->Unit(benchmark::kMillisecond);

// A run that draws nothing: the glyphs' and icons' places only, laid out afresh (0) or with a player's cache at
// hand (1).
void BM_UIAtlasWithoutPixels(benchmark::State& state) {
    const auto dir = ScratchCache();
    if (state.range(0)) {
        engine::UIAtlas first(dir);
    }
    for (auto _ : state) {
        engine::UIAtlas atlas(state.range(0) ? dir : std::filesystem::path(), false);
        benchmark::DoNotOptimize(atlas.GetFont().Find(U'A'));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UIAtlasWithoutPixels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::string MusicFile() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path().parent_path() / "app" / "assets" / "Sounds" / "bgm" / "field.wav").string();
}

void BM_MusicLoad(benchmark::State& state) {
    const auto mode = state.range(0) ? engine::AudioClip::Mode::Streamed : engine::AudioClip::Mode::Whole;
    state.SetLabel(state.range(0) ? "streamed" : "decoded whole");
    const std::string file = MusicFile();
    for (auto _ : state) {
        auto loaded = engine::AudioClip::LoadFile("music", file, mode);
        if (!loaded.clip) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded.clip.get());
    }
}
BENCHMARK(BM_MusicLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
