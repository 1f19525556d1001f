// What customers cost per frame: the stress level (bench/levels/stress.json, forty beds in one row) with
// every bed open and each dirty bed served at once, so about eighty customers walk in, lie and walk out.
// One iteration is one frame of the headless loop; the same level without customers is the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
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

namespace {

namespace fs = std::filesystem;
constexpr float Step = 1.0f / 60.0f;

// The headless default records every call for tests, which a long benchmark would only fill memory with.
class SilentAudio final : public engine::AudioBackend {
public:
    std::string_view Name() const override { return "silent"; }
    engine::AudioClipId CreateClip(const std::string&, const engine::PcmData&) override { return ++_next; }
    void DestroyClip(engine::AudioClipId) override {}
    engine::AudioSourceId CreateSource() override { return ++_next; }
    void DestroySource(engine::AudioSourceId) override {}
    void SetClip(engine::AudioSourceId, engine::AudioClipId) override {}
    void SetVolume(engine::AudioSourceId, float) override {}
    void SetPitch(engine::AudioSourceId, float) override {}
    void SetLoop(engine::AudioSourceId, bool) override {}
    void Play(engine::AudioSourceId) override {}
    void Stop(engine::AudioSourceId) override {}
    bool IsPlaying(engine::AudioSourceId) const override { return false; }

private:
    std::uint32_t _next = 0;
};

std::string StressLevelText() {
    const fs::path path = fs::path(__FILE__).parent_path() / "levels" / "stress.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StressShop {
    explicit StressShop(bool withCustomers) {
        engine::Resources::SetRoot(fs::path(__FILE__).parent_path().parent_path() / "assets");
        previousPrefs = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
        engine::AudioBackend::Use(std::make_unique<SilentAudio>());
        context = std::make_unique<game::GameContext>();
        engine::Random::InitState(80);
        const game::ShopLevel level = game::ShopLevel::Parse(StressLevelText(), "bench/levels/stress.json");
        engine.Scenes().Register("Stress", [level](engine::Scene& scene) { game::BuildShopScene(scene, level); });
        engine.Scenes().LoadNow("Stress");
        engine.Run(60, Step);
        game = engine.GetScene().FindWithTag("GameController")->GetComponent<game::Game>();
        scheduler = engine.GetScene().FindWithTag("CustomerMove")->GetComponent<game::CustomerMove>();
        player = engine.GetScene().FindWithTag("Player")->GetComponent<game::Player>();
        if (!withCustomers) return;
        for (const auto& bed : game->BedList()) {
            bed->gameObject.SetActive(true);  // as its area does when it opens
            bed->Initialization();
            scheduler->SetCustomerMove(*bed);
        }
        // Until the far beds' first customers are walking out while the next ones walk in.
        for (int f = 0; f < 60 * 90; ++f) Frame();
    }
    ~StressShop() {
        context.reset();  // the sound manager's sources go while the scene and the silent device stand
        engine::AudioBackend::Use(nullptr);
        engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
    }

    // One frame, then every dirty bed is served through the player's hand-over.
    void Frame() {
        engine.Frame(Step);
        for (const auto& bed : game->BedList()) {
            if (bed->IsBlank()) continue;
            player->PutItem(bed->TargetItemType, nullptr);
            game::BedService::HandOver(*player, *bed);
        }
        // The player never collects, so the cashier's list of payments would only grow.
        if (game->Cashier()->WaitingMoney() > 1000) game->Cashier()->GetMoney();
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
    state.counters["customers"] = state.iterations() ? customerFrames / static_cast<double>(state.iterations()) : 0.0;
    state.counters["peak"] = peak;
    state.counters["errors"] = shop.log.Count(engine::LogLevel::Error);
}

void BM_CustomersFrame80On40Beds(benchmark::State& state) {
    StressShop shop(true);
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
BENCHMARK(BM_CustomersFrame80On40Beds)->Unit(benchmark::kMicrosecond)->Iterations(3600);

void BM_StressShopFrameWithoutCustomers(benchmark::State& state) {
    StressShop shop(false);
    for (auto _ : state) shop.Frame();
    Report(state, shop, 0.0, 0);
}
BENCHMARK(BM_StressShopFrameWithoutCustomers)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
