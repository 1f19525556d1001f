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

void BM_LoadShopStage(benchmark::State& state) {
    // The sources sit next to the assets; benchmarks run from the build tree.
    engine::Resources::SetRoot(fs::path(__FILE__).parent_path().parent_path() / "assets");
    auto previous = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    {
        engine::Engine engine;
        game::GameContext context;
        game::RegisterScenes(engine);
        for (auto _ : state) engine.Scenes().LoadNow(game::FirstSceneName());
    }
    engine::PlayerPrefs::UseBackend(std::move(previous));
}
BENCHMARK(BM_LoadShopStage)->Unit(benchmark::kMillisecond);

}  // namespace
