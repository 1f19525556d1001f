// What carrying costs: 1,000 put/pop pairs on a 40-item backpack, the way an item server fills it and a bed
// or a contribution area empties it (target: at most 1 ms for the 1,000 pairs).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/player/Player.h"
#include "game/scene/ShopPrefabs.h"
#include "game/sound/Sound.h"
#include "game/stage/Game.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/SilentAudio.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using game::ItemType;

constexpr int Pairs = 1000;
constexpr int StackSize = 40;

struct Stage {
    Stage() {
        engine::Resources::SetRoot(bench_support::SourceTree() / "assets");
        previousPrefs = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
        engine::AudioBackend::Use(std::make_unique<bench_support::SilentAudio>());
        context = std::make_unique<game::GameContext>();
        engine::Scene& scene = engine.GetScene();
        scene.BeginConstruction();
        auto& controller = scene.CreateGameObject("GameController");
        controller.SetTag("GameController");
        game = &controller.AddComponent<game::Game>();
        game->moneyPackagePrefab = game::ShopPrefabs::MoneyPackage();
        for (ItemType k : game::Game::FieldItemTypes())
            game->fieldItemPrefabs.push_back(game::ShopPrefabs::FieldItem(k));
        game->_stageItemList = {game::StageItemList(game::Game::FieldItemTypes())};
        auto& body = scene.CreateGameObject("Player");
        body.SetTag("Player");
        player = &body.AddComponent<game::Player>();
        auto& mount = scene.CreateGameObject("Grade1", &body.transform);
        player->backpackContainerGrade1Parent = &mount.transform;
        player->backpackContainer = &scene.CreateGameObject("Backpack", &mount.transform);
        scene.EndConstruction();
        game::PlayerState& state = player->State();
        state.grade = 3;  // the tallest columns of the shop's table
        state.maxTotalStock = StackSize + 1;
        engine.Run(1);
        for (int i = 0; i < StackSize; ++i) player->PutItem(game::Game::FieldItemTypes()[i % 4], nullptr);
    }
    ~Stage() {
        context.reset();  // the sound manager's sources go while the scene and the silent device stand
        engine::AudioBackend::Use(nullptr);
        engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
    }

    engine::LogCapture log;
    engine::Engine engine;
    std::unique_ptr<game::GameContext> context;
    std::unique_ptr<engine::PrefsBackend> previousPrefs;
    game::Game* game = nullptr;
    game::Player* player = nullptr;
};

// Each iteration is 1,000 pairs, so the reported time is the figure to hold against the 1 ms target.
// The backpack's own work: one object put into its slot (with its put sound) and popped again.
void BM_BackpackPutPop1000(benchmark::State& state) {
    Stage stage;
    // The most recent item of its kind is the one just put, so every pop takes the top of the stack.
    const ItemType kind = ItemType::FieldItem2;
    game::Collectable& item = stage.game->InstantiateCollectable(kind, nullptr, false);
    for (auto _ : state) {
        for (int i = 0; i < Pairs; ++i) {
            stage.player->PutToBackpack(kind, item, true, false);
            stage.player->AddStock(kind, 1);
            benchmark::DoNotOptimize(stage.player->PopItem(kind));
        }
    }
    state.SetItemsProcessed(state.iterations() * Pairs);
}
BENCHMARK(BM_BackpackPutPop1000)->Unit(benchmark::kMillisecond);

// The whole round trip of a served item: PutItem takes a copy from a four-kind collectable pool (whose
// lookup walks the pool's children), PopItem hands it back and it returns to the pool.
void BM_BackpackPutPop1000WithPool(benchmark::State& state) {
    Stage stage;
    const ItemType kind = ItemType::FieldItem2;
    engine::Transform* pool = stage.game->CollectableItemPool();
    for (auto _ : state) {
        for (int i = 0; i < Pairs; ++i) {
            stage.player->PutItem(kind, nullptr);
            game::Collectable* item = stage.player->PopItem(kind);
            item->gameObject.SetActive(false);
            item->transform.SetParent(pool);
        }
    }
    state.SetItemsProcessed(state.iterations() * Pairs);
}
BENCHMARK(BM_BackpackPutPop1000WithPool)->Unit(benchmark::kMillisecond);

}  // namespace
