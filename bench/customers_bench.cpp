// What customers cost per frame: the stress level (bench/levels/stress.json, forty beds in one row, eight
// assistants) with 5, 10, 20 or all 40 beds open and each dirty bed served at once, so about 10, 20, 40 or 80
// customers walk in, lie and walk out while the assistants carry linen. One iteration is one frame of the
// headless loop; the same level without customers is the baseline. The growth with the customers should be
// about linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/assistants/Assistant.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/customers/Bed.h"
#include "game/customers/BedService.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerMove.h"
#include "game/player/Cashier.h"
#include "game/player/Player.h"
#include "game/scene/ShopLevel.h"
#include "game/scene/ShopSceneBuilder.h"
#include "game/sound/Sound.h"
#include "game/stage/Game.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/SilentAudio.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
constexpr float Step = 1.0f / 60.0f;

std::string StressLevelText() {
    const fs::path path = bench_support::SourceTree() / "bench" / "levels" / "stress.json";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the stress level " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StressShop {
    // `openBeds` beds, spread along the row, get customers; 0: none.
    explicit StressShop(int openBeds) {
        engine::Resources::SetRoot(bench_support::SourceTree() / "assets");
        previousPrefs = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
        engine::AudioBackend::Use(std::make_unique<bench_support::SilentAudio>());
        context = std::make_unique<game::GameContext>();
        engine::Random::InitState(80);
        const game::ShopLevel level = game::ShopLevel::Parse(StressLevelText(), "bench/levels/stress.json");
        engine.Scenes().Register("Stress", [level](engine::Scene& scene) { game::BuildShopScene(scene, level); });
        engine.Scenes().LoadNow("Stress");
        engine.Run(60, Step);
        game = engine.GetScene().FindWithTag("GameController")->GetComponent<game::Game>();
        scheduler = engine.GetScene().FindWithTag("CustomerMove")->GetComponent<game::CustomerMove>();
        player = engine.GetScene().FindWithTag("Player")->GetComponent<game::Player>();
        for (const auto& assistant : game->assistants)
            if (assistant) assistant->gameObject.SetActive(true);
        if (openBeds <= 0) return;
        const auto& beds = game->BedList();
        const std::size_t every = std::max<std::size_t>(1, beds.size() / static_cast<std::size_t>(openBeds));
        for (std::size_t i = 0; i < beds.size() && i / every < static_cast<std::size_t>(openBeds); i += every) {
            beds[i]->gameObject.SetActive(true);  // as its area does when it opens
            beds[i]->Initialization();
            scheduler->SetCustomerMove(*beds[i]);
        }
        // Until the far beds' first customers are walking out while the next ones walk in.
        for (int f = 0; f < 60 * 90; ++f) Frame();
    }
    ~StressShop() {
        context.reset();  // the sound manager's sources go while the scene and the silent device stand
        engine::AudioBackend::Use(nullptr);
        engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
    }

    // One frame, then every dirty bed that is open is served through the player's hand-over.
    void Frame() {
        engine.Frame(Step);
        for (const auto& bed : game->BedList()) {
            if (bed->IsBlank() || !bed->gameObject.ActiveInHierarchy()) continue;
            player->PutItem(bed->TargetItemType, nullptr);
            game::BedService::HandOver(*player, *bed);
        }
        // The player never collects, so the cashier's list of payments would only grow.
        if (game->Cashier()->WaitingMoney() > 1000) game->Cashier()->GetMoney();
    }
    int ActiveAssistants() const {
        int n = 0;
        for (const auto& assistant : game->assistants) n += assistant && assistant->gameObject.ActiveInHierarchy();
        return n;
    }
    int ActiveCustomers() const {
        int n = 0;
        for (engine::Transform* child : game->CustomerPool()->Children()) n += child->gameObject.ActiveSelf() ? 1 : 0;
        return n;
    }

    engine::LogCapture log;
    engine::Engine engine;
    std::unique_ptr<game::GameContext> context;
    std::unique_ptr<engine::PrefsBackend> previousPrefs;
    game::Game* game = nullptr;
    game::CustomerMove* scheduler = nullptr;
    game::Player* player = nullptr;
};

void Report(benchmark::State& state, const StressShop& shop, double customerFrames, int peak) {
    state.counters["beds"] = static_cast<double>(shop.game->BedList().size());
    state.counters["assistants"] = shop.ActiveAssistants();
    state.counters["customers"] = state.iterations() ? customerFrames / static_cast<double>(state.iterations()) : 0.0;
    state.counters["peak"] = peak;
    state.counters["errors"] = shop.log.Count(engine::LogLevel::Error);
}

void BM_StressFrame(benchmark::State& state) {
    StressShop shop(static_cast<int>(state.range(0)));
    double customerFrames = 0.0;
    int peak = 0;
    for (auto _ : state) {
        shop.Frame();
        state.PauseTiming();
        const int active = shop.ActiveCustomers();
        customerFrames += active;
        peak = std::max(peak, active);
        state.ResumeTiming();
    }
    Report(state, shop, customerFrames, peak);
}
BENCHMARK(BM_StressFrame)
    ->ArgName("openBeds")
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3600);

void BM_StressShopFrameWithoutCustomers(benchmark::State& state) {
    StressShop shop(0);
    for (auto _ : state) shop.Frame();
    Report(state, shop, 0.0, 0);
}
BENCHMARK(BM_StressShopFrameWithoutCustomers)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
