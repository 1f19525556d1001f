// What the once-a-second progress save and a stage start cost: serialising the record, committing it to
// SQLite, and building the whole shop with its pools.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
#include "game/GameSetup.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDirectory() {
    std::string pattern = (fs::temp_directory_path() / "linendash-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return fs::temp_directory_path();
    return pattern;
}

// A record the size of the shop's: 9 areas, 3 once-only objects, 2 assistants, 20 stages.
game::PermanentStore& ShopSizedRecord() {
    std::string rows;
    for (int i = 1; i <= 20; ++i)
        rows +=
            (i > 1 ? "," : "") + std::string(R"({"stageNumber":)") + std::to_string(i) + R"(,"goalMoneyNumber":500})";
    game::MasterData::LoadStagesFromText(R"({"payload":[)" + rows + "]}", "bench");
    game::PermanentStore::SetItemTypesCount(1);
    game::PermanentStore::SetFieldItemTypesCount(4);
    game::PermanentStore::SetOpenConditionCount(9);
    game::PermanentStore::DoneCount(3);
    game::PermanentStore::SetMaxAssistantsCount(2);
    game::PermanentStore& store = game::PermanentStore::Instance();
    store.LoadFromPlayerPrefs();
    return store;
}

void BM_SaveToMemory(benchmark::State& state) {
    auto previous = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    game::GameContext context;
    game::PermanentStore& store = ShopSizedRecord();
    for (auto _ : state) store.Save();
    engine::PlayerPrefs::UseBackend(std::move(previous));
}
BENCHMARK(BM_SaveToMemory);

void BM_SaveToSqlite(benchmark::State& state) {
    const fs::path dir = TempDirectory();
    auto previous = engine::PlayerPrefs::UseBackend(engine::SqlitePrefs::Open(dir / "prefs.sqlite"));
    {
        game::GameContext context;
        game::PermanentStore& store = ShopSizedRecord();
        for (auto _ : state) store.Save();
    }
    engine::PlayerPrefs::UseBackend(std::move(previous));
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveToSqlite)->Unit(benchmark::kMicrosecond);

// Builds the whole shop as a stage start does, with the generated sounds of the build tree (the source tree
// has none, and every missing clip would log a warning inside the timed loop).
void BM_LoadShopStage(benchmark::State& state) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path built = exe.parent_path().parent_path() / "app" / "assets";
    engine::Resources::SetRoot(!ec && fs::exists(built / "Sounds") ? built : bench_support::SourceTree() / "assets");
    auto previous = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    {
        engine::Engine engine;
        game::GameContext context;
        game::RegisterScenes(engine);
        // The first load reads and decodes the sounds once; the timed loop is a stage start after that.
        engine.Scenes().LoadNow(game::FirstSceneName());
        for (auto _ : state) engine.Scenes().LoadNow(game::FirstSceneName());
    }
    engine::PlayerPrefs::UseBackend(std::move(previous));
}
BENCHMARK(BM_LoadShopStage)->Unit(benchmark::kMillisecond);

}  // namespace
