// A steady frame of the shop (after its start, idle or walking, in a frame without a save, a scene load or a
// changed text) allocates nothing: every global operator new is counted over 600 such frames.
//
// The count replaces the global operator new of this test binary; it only counts while a measured frame runs.
// Under AddressSanitizer, which owns operator new, the tests skip themselves. Set LINENDASH_ALLOC_STACKS=1 to
// get the call stacks of the first frame that allocated (resolve them with `addr2line -Cfpe <binary> <addr>`).
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/LoopSystems.h"
#include "engine/storage/PrefsBackend.h"
#include "engine/storage/SqlitePrefs.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/debug/DebugTimer.h"
#include "game/player/PlayerMove.h"
#include "support/FreshGameState.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#define LINENDASH_COUNTS_ALLOCATIONS 0
#else
#define LINENDASH_COUNTS_ALLOCATIONS 1
#endif

namespace {

// Off except inside the measured frames. The first allocations' call stacks are kept when asked for
// (backtrace is warmed up first, so taking one allocates nothing).
std::atomic<bool> g_counting{false};
std::vector<int>* volatile g_sink = nullptr;  // keeps the probe's allocation from being optimised away
std::atomic<long> g_allocations{0};
bool g_keepStacks = false;
constexpr int KeptStacks = 40;
constexpr int StackDepth = 24;
void* g_stacks[KeptStacks][StackDepth];
int g_stackSizes[KeptStacks];

[[maybe_unused]] void Count() {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    const long n = g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_keepStacks && n < KeptStacks) {
        g_counting = false;  // backtrace must not count itself
        g_stackSizes[n] = backtrace(g_stacks[n], StackDepth);
        g_counting = true;
    }
}

}  // namespace

#if LINENDASH_COUNTS_ALLOCATIONS
namespace {
void* Allocate(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count();
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#endif

namespace {

// Preferences in memory that tell which frames saved: a save serialises its record, and that frame is not
// a steady one. The debug timer's write of its total, ten times a second, is part of every steady frame.
class SaveSpotting final : public engine::PrefsBackend {
public:
    std::optional<engine::PrefValue> Get(const std::string& key) override { return _inner.Get(key); }
    bool Set(const std::string& key, const engine::PrefValue& value) override {
        if (key != game::DebugTimer::PLAYER_PREFS_KEY) saved = true;
        return _inner.Set(key, value);
    }
    bool Delete(const std::string& key) override {
        saved = true;
        return _inner.Delete(key);
    }
    bool DeleteAll() override {
        saved = true;
        return _inner.DeleteAll();
    }
    bool Commit() override { return _inner.Commit(); }
    bool Flush() override { return _inner.Flush(); }
    engine::KeptAside KeepAside(const std::string& key, const std::string& name, const std::string& text) override {
        return _inner.KeepAside(key, name, text);
    }
    bool saved = false;

private:
    engine::MemoryPrefs _inner;
};

constexpr float Step = 1.0f / 60.0f;
constexpr int MeasuredFrames = 600;

class SteadyFrames : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LINENDASH_COUNTS_ALLOCATIONS) GTEST_SKIP() << "AddressSanitizer owns operator new in this build";
        g_keepStacks = std::getenv("LINENDASH_ALLOC_STACKS") != nullptr;
        auto prefs = std::make_unique<SaveSpotting>();
        saves = prefs.get();
        state = std::make_unique<testing_support::FreshGameState>(std::move(prefs));
        // What `linendash --headless` runs: the loop's systems with the null renderer, and the SDK stand-ins.
        systems = std::make_unique<engine::LoopSystems>(engine, renderer);
        engine::sdk::SdkOptions options;
        options.dataDir = dir.Path();
        options.ads.closeByItself = true;
        sdks = std::make_unique<engine::sdk::Sdks>(engine, options);
        input.SetScreenSize({720.0f, 1280.0f});
        game::RegisterScenes(engine);
        ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
        player = engine.GetScene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        engine.Run(2, Step);
        player->GetComponent<game::PlayerMove>()->SetEnabled(true);  // the start panel would hold the player
        testing_support::PutTutorialBehind(engine);  // and the tutorial's camera focus would hold it too
        void* warm[2];
        backtrace(warm, 2);
        // A count that sees nothing would pass every frame: make sure it sees an allocation of ours.
        g_allocations = 0;
        g_counting = true;
        g_sink = new std::vector<int>(64);
        g_counting = false;
        delete g_sink;
        ASSERT_EQ(g_allocations, 2) << "the replaced operator new does not count";
    }

    void TearDown() override {
        sdks.reset();
        systems.reset();
    }

    // Whether a label shows something else than after the last call; a new text allocates, and is no steady frame.
    bool TextsChanged() {
        bool changed = false;
        std::size_t i = 0;
        for (const engine::Text* text : engine.GetScene().Active<engine::Text>()) {
            if (i == texts.size()) {
                texts.push_back({text, text->GetText()});
                changed = true;
            } else if (texts[i].first != text || texts[i].second != text->GetText()) {
                texts[i] = {text, text->GetText()};
                changed = true;
            }
            ++i;
        }
        if (i != texts.size()) changed = true;
        texts.resize(i);
        return changed;
    }

    struct Counted {
        int steadyFrames = 0;
        long allocations = 0;
        std::string offenders;  // "frame N: K" for the first frames that allocated
    };

    // Runs the measured frames and counts what the steady ones allocate; `between` runs before each frame.
    Counted CountSteady(const std::function<void(int)>& between) {
        Counted counted;
        int listed = 0;
        const engine::Scene* scene = &engine.GetScene();
        TextsChanged();
        for (int f = 0; f < MeasuredFrames; ++f) {
            between(f);
            saves->saved = false;
            g_allocations = 0;
            g_counting = true;
            engine.Frame(Step);
            g_counting = false;
            const long n = g_allocations;
            const bool textChanged = TextsChanged();
            if (saves->saved || textChanged || &engine.GetScene() != scene) continue;
            ++counted.steadyFrames;
            counted.allocations += n;
            if (n == 0) continue;
            if (listed++ < 20) counted.offenders += "frame " + std::to_string(f) + ": " + std::to_string(n) + "\n";
            if (g_keepStacks && printedStacks < 5) {
                ++printedStacks;
                std::fprintf(stderr, "frame %d allocated %ld times; the first call stacks:\n", f, n);
                for (long i = 0; i < std::min<long>(n, KeptStacks); ++i) {
                    std::fprintf(stderr, "--- allocation %ld\n", i + 1);
                    backtrace_symbols_fd(g_stacks[i], g_stackSizes[i], STDERR_FILENO);
                }
            }
        }
        return counted;
    }

    testing_support::TempDir dir;
    engine::Engine engine;
    engine::NullRenderer renderer;
    std::unique_ptr<engine::LoopSystems> systems;
    std::unique_ptr<engine::sdk::Sdks> sdks;
    std::unique_ptr<testing_support::FreshGameState> state;
    SaveSpotting* saves = nullptr;
    engine::Input& input = engine.GetInput();
    engine::GameObject* player = nullptr;
    std::vector<std::pair<const engine::Text*, std::string>> texts;
    int printedStacks = 0;  // frames whose stacks were printed
};

TEST_F(SteadyFrames, TheIdleShopAllocatesNothing) {
    engine.Run(300, Step);  // its start: pools filled, lists grown
    const Counted counted = CountSteady([](int) {});
    EXPECT_GT(counted.steadyFrames, MeasuredFrames * 9 / 10);
    EXPECT_EQ(counted.allocations, 0) << "over " << counted.steadyFrames << " steady frames; per frame:\n"
                                      << counted.offenders;
}

TEST_F(SteadyFrames, TheShopWithThePlayerWalkingAllocatesNothing) {
    const engine::Vector2 centre(360.0f, 640.0f);
    const engine::Vector2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    input.FeedMouseButton(true, centre);
    engine.Frame(Step);
    // A square of one second a side, walked twice before counting so every direction has been taken.
    engine::Vector3 corner = player->transform.Position();
    float farthest = 0.0f;
    auto steer = [&](int f) {
        if (f % 60 == 0) input.FeedMouseMotion(centre + dirs[(f / 60) % 4] * 300.0f);
        farthest = std::max(farthest, glm::distance(corner, player->transform.Position()));
    };
    for (int f = 0; f < 480; ++f) {
        steer(f);
        engine.Frame(Step);
    }
    corner = player->transform.Position();
    farthest = 0.0f;
    const Counted counted = CountSteady(steer);
    EXPECT_GT(counted.steadyFrames, MeasuredFrames * 9 / 10);
    EXPECT_EQ(counted.allocations, 0) << "over " << counted.steadyFrames << " steady frames; per frame:\n"
                                      << counted.offenders;
    EXPECT_GT(farthest, 2.0f) << "the player should have walked";
}

// The real store: a key written and committed every frame (the debug timer's total) allocates nothing after
// its first commit, and what was written last is what a new process reads.
TEST(SteadyPreferences, AKeyWrittenAndCommittedEveryFrameAllocatesNothing) {
    if (!LINENDASH_COUNTS_ALLOCATIONS) GTEST_SKIP() << "AddressSanitizer owns operator new in this build";
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.Path() / "prefs.sqlite";
    const std::string total = "total", deleted = "deleted";
    {
        auto prefs = engine::SqlitePrefs::Open(file);
        ASSERT_TRUE(prefs->IsPersistent());
        prefs->Set(total, 0.0f);
        prefs->Set(deleted, 1.0f);
        ASSERT_TRUE(prefs->Commit());
        prefs->Delete(deleted);
        ASSERT_TRUE(prefs->Commit());
        g_allocations = 0;
        g_counting = true;
        for (int frame = 1; frame <= 100; ++frame) {
            prefs->Set(total, static_cast<float>(frame));
            if (frame == 50) prefs->Delete(deleted);
            prefs->Commit();
        }
        g_counting = false;
        EXPECT_EQ(g_allocations, 0);
    }
    auto reopened = engine::SqlitePrefs::Open(file);
    EXPECT_EQ(reopened->Get(total), std::optional<engine::PrefValue>(100.0f));
    EXPECT_FALSE(reopened->Get(deleted).has_value());
}

}  // namespace
