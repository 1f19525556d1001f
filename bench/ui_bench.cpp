// The UI's per-frame cost: laying out rect transforms, finding what the pointer is over, and filling the 2D
// batch, for a deep tree (panels in panels, as the stage panels and dialogs nest).
#include <benchmark/benchmark.h>

#include "engine/render/Batch2D.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;

constexpr int Chains = 8;
constexpr int Depth = 16;  // 8 chains of 16 nested elements: 128 elements

struct NestedUI {
    Engine engine;
    ManualPointer pointer;

    NestedUI() {
        Scene& s = engine.GetScene();
        GameObject& root = s.CreateGameObject("Canvas");
        EnsureRect(root);
        root.AddComponent<Canvas>().ForceScreenSize({720.0f, 1280.0f});
        for (int c = 0; c < Chains; ++c) {
            Transform* parent = &root.transform;
            for (int d = 0; d < Depth; ++d) {
                GameObject& go = s.CreateGameObject("Panel", parent);
                RectTransform& rt = EnsureRect(go);
                rt.SetAnchors({0.05f, 0.05f}, {0.95f, 0.95f});
                rt.sizeDelta = Vector2(0.0f);
                rt.anchoredPosition = Vector2(float(c) * 2.0f, float(d));
                go.AddComponent<Image>();
                parent = &go.transform;
            }
        }
        engine.UI().SetPointerSource(&pointer);
        engine.Run(2);
    }
    ~NestedUI() { engine.UI().SetPointerSource(nullptr); }
};

// A frame with the pointer moving over the tree: one hit test and one batch fill.
void BM_UINested128PointerMoving(benchmark::State& state) {
    NestedUI ui;
    Batch2D batch;
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 700.0f ? 0.0f : x + 3.0f;
        ui.pointer.Hold({x, 640.0f});
        ui.engine.UI().BeginFrame();
        batch.Clear();
        ui.engine.UI().Draw(ui.engine.GetScene(), batch);
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * Chains * Depth);  // 1e6 / items_per_second = µs per element
    state.counters["us_per_element"] = benchmark::Counter(
        double(Chains * Depth), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UINested128PointerMoving)->Unit(benchmark::kMicrosecond);

// A frame with the pointer still: nothing to hit test, only the batch.
void BM_UINested128PointerStill(benchmark::State& state) {
    NestedUI ui;
    Batch2D batch;
    ui.pointer.Hold({360.0f, 640.0f});
    for (auto _ : state) {
        ui.engine.UI().BeginFrame();
        batch.Clear();
        ui.engine.UI().Draw(ui.engine.GetScene(), batch);
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    state.counters["us_per_element"] = benchmark::Counter(
        double(Chains * Depth), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UINested128PointerStill)->Unit(benchmark::kMicrosecond);

}  // namespace
