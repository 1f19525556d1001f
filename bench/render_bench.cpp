// CPU cost of a frame's scene walk and batching for a shop-sized scene (no GPU involved).
#include <benchmark/benchmark.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/GameSetup.h"
#include "game/core/GameContext.h"
#include "game/core/ObjectPoolManager.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/stage/Game.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace {

using namespace engine;

// About the fully opened shop: ~2,000 renderers over a dozen models, in small hierarchies (stacks on
// carriers, parts of humanoids), a few particle effects, and a HUD.
struct ShopLike {
    Engine engine;
    std::vector<Transform*> movers;
    std::vector<MeshRef> meshes;

    explicit ShopLike(int renderers) {
        Scene& s = engine.GetScene();
        meshes = {Mesh::Primitive(PrimitiveType::Box),      Mesh::Primitive(PrimitiveType::RoundedBox),
                  Mesh::Primitive(PrimitiveType::Cylinder), Mesh::Primitive(PrimitiveType::Sphere),
                  Mesh::Primitive(PrimitiveType::Capsule),  Mesh::Primitive(PrimitiveType::Plane)};
        for (int i = 0; i < 6; ++i) meshes.push_back(MakeMesh(Mesh::RoundedBox({1, 0.2f + 0.1f * float(i), 1}, 0.1f)));
        std::vector<MaterialRef> materials;
        for (int i = 0; i < 16; ++i) materials.push_back(MakeMaterial("m", {0.1f * float(i % 10), 0.5f, 0.8f, 1.0f}));
        Transform* parent = nullptr;
        for (int i = 0; i < renderers; ++i) {
            // Every tenth object roots a group of ten, as a carrier and its stack do.
            GameObject& go = s.CreateGameObject("R", (i % 10 == 0) ? nullptr : parent);
            if (i % 10 == 0) {
                parent = &go.transform;
                movers.push_back(parent);
            }
            go.transform.SetLocalPosition({float(i % 40) * 0.5f, float(i % 7) * 0.2f, float(i / 40) * 0.5f});
            go.AddComponent<MeshRenderer>(meshes[static_cast<std::size_t>(i) % meshes.size()],
                                          materials[static_cast<std::size_t>(i) % materials.size()]);
        }
        for (int i = 0; i < 4; ++i) {
            auto& ps = s.CreateGameObject("Effect").AddComponent<ParticleSystem>();
            ps.looping = true;
            ps.burstCount = 16;
            ps.Play();
        }
        engine.Run(2);
    }
};

void BM_RenderQueueBuild_Static(benchmark::State& state) {
    ShopLike shop(static_cast<int>(state.range(0)));
    RenderQueue queue;
    for (auto _ : state) {
        queue.Build(shop.engine.GetScene());
        benchmark::DoNotOptimize(queue.Instances().data());
    }
    state.counters["batches"] = static_cast<double>(queue.Batches().size());
    state.counters["instances"] = static_cast<double>(queue.Instances().size());
}
BENCHMARK(BM_RenderQueueBuild_Static)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every group moves each frame, so every world matrix is recomputed: the worst case of a busy shop.
void BM_RenderQueueBuild_AllMoving(benchmark::State& state) {
    ShopLike shop(static_cast<int>(state.range(0)));
    RenderQueue queue;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.01f;
        for (Transform* m : shop.movers) m->SetLocalPosition(m->LocalPosition() + Vector3(0.0f, 0.0f, t * 1e-3f));
        queue.Build(shop.engine.GetScene());
        benchmark::DoNotOptimize(queue.Instances().data());
    }
    state.counters["batches"] = static_cast<double>(queue.Batches().size());
}
BENCHMARK(BM_RenderQueueBuild_AllMoving)->Arg(2000)->Unit(benchmark::kMicrosecond);

// How the build grows with the scene: per-build time at 2,000, 4,000 and 8,000 renderers; the last size
// also prints the growth exponent from the first (1 is linear).
// Per size, the time of its latest run (Google Benchmark's final run, which has the most iterations).
std::map<int, double> g_scalingTimes;

void BM_RenderQueueScaling(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ShopLike shop(n);
    RenderQueue queue;
    queue.Build(shop.engine.GetScene());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        queue.Build(shop.engine.GetScene());
        benchmark::DoNotOptimize(queue.Instances().data());
    }
    const double perBuild = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    g_scalingTimes[n] = perBuild;
    if (const auto& [first, firstTime] = *g_scalingTimes.begin(); first < n)
        state.counters["growth_exponent"] = std::log(perBuild / firstTime) / std::log(double(n) / double(first));
    state.counters["ns_per_renderer"] = perBuild * 1e9 / n;
}
BENCHMARK(BM_RenderQueueScaling)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The whole headless render step: scene batches plus a HUD of panels and texts into the 2D batch.
void BM_NullRendererFrame(benchmark::State& state) {
    ShopLike shop(static_cast<int>(state.range(0)));
    Scene& s = shop.engine.GetScene();
    GameObject& canvas = s.CreateGameObject("HUD");
    EnsureRect(canvas);
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 20; ++i) {
        GameObject& panel = s.CreateGameObject("Panel", &canvas.transform);
        EnsureRect(panel).anchoredPosition = Vector2(0.0f, float(i) * 40.0f);
        panel.AddComponent<Image>();
        GameObject& label = s.CreateGameObject("Label", &panel.transform);
        EnsureRect(label).Stretch();
        label.AddComponent<Text>().SetText("<sprite=0>12,345");
    }
    UISystem ui;
    NullRenderer renderer;
    renderer.overlays.push_back([&](Batch2D& b) { ui.Draw(s, b); });
    for (auto _ : state) renderer.Render();
    state.counters["drawCalls"] = RenderStats::Last().drawCalls;
}
BENCHMARK(BM_NullRendererFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The real shop, one headless render step a frame (walk, batch, UI): as a new player first sees it (the start
// panel up, nothing built), and at its busiest (every area built, a customer at every bed and every other one
// a VIP, the cashier's heap full, every effect playing). The time is our own render code's CPU time per
// frame, no driver involved; drawCalls is what the GPU renderer would issue.
void ShopFrame(benchmark::State& state, bool busy) {
    // The assets of the source tree, wherever the benchmark is run from.
    engine::Resources::SetRoot(std::filesystem::path(LINENDASH_SOURCE_DIR) / "assets");
    auto previous = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    {
        Engine engine;
        game::GameContext context;
        UISystem& ui = engine.UI();
        NullRenderer renderer;
        engine.AddSystem(ui);
        game::RegisterScenes(engine);
        engine.Scenes().LoadNow(game::FirstSceneName());
        engine.Frame(1.0f / 60.0f);
        Scene& s = engine.GetScene();
        game::Game& shop = *s.FindWithTag("GameController")->GetComponent<game::Game>();
        if (busy) {
            int n = 0;
            for (const auto& bed : shop.BedList()) {
                const auto& templates = (n % 2) ? shop.vipCustomerPrefabs : shop.customerPrefabs;
                if (!bed || templates.empty()) continue;
                s.Instantiate(*templates[static_cast<std::size_t>(n++) % templates.size()],
                              bed->transform.Position() + Vector3(0.0f, 0.0f, -1.6f), bed->transform.Rotation());
            }
            if (game::Cashier* cashier = shop.Cashier())
                for (std::size_t i = 0; i < cashier->moneyModels.size(); ++i) cashier->AddMoney(1);
            shop.PlayAreaActivatedEffectsAt({Vector3(0.0f), Vector3(2.0f, 0.0f, 0.0f), Vector3(-2.0f, 0.0f, 0.0f)});
            shop.PlayAddMoneyEffectAt(Vector3(0.0f), 50);
        }
        engine.Run(2);
        renderer.overlays.push_back([&](Batch2D& b) { ui.Draw(s, b); });
        const int rebuilds = ui.BatchRebuilds();
        for (auto _ : state) renderer.Render();
        const RenderStats& last = RenderStats::Last();
        state.counters["drawCalls"] = last.drawCalls;
        state.counters["scene"] = last.sceneBatches;
        state.counters["shadow"] = last.shadowBatches;
        state.counters["silhouette"] = last.silhouetteBatches;
        state.counters["ui"] = last.uiBatches;
        state.counters["instances"] = last.instances;
        // A HUD at rest re-uses its triangles: 0 unless something on it moves.
        state.counters["uiRebuilds"] = ui.BatchRebuilds() - rebuilds;
        engine.RemoveSystem(ui);
    }
    engine::PlayerPrefs::UseBackend(std::move(previous));
}

void BM_ShopAtStartFrame(benchmark::State& state) {
    ShopFrame(state, false);
}
BENCHMARK(BM_ShopAtStartFrame)->Unit(benchmark::kMicrosecond);

void BM_FullShopFrame(benchmark::State& state) {
    ShopFrame(state, true);
}
BENCHMARK(BM_FullShopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
