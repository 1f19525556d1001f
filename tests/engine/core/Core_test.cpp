// Random reproducibility and ranges; events that change while they are raised.
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Hash.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(RandomTest, SameSeedSameDrawsAndRangesHoldTheirBounds) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0.0f, 1.0f));
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0.0f, 1.0f), first[static_cast<std::size_t>(i)]);

    bool sawZero = false, sawTwo = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // upper bound excluded
        sawZero |= v == 0;
        sawTwo |= v == 2;
        Vector2 p = Random::InsideUnitCircle();
        ASSERT_LE(glm::dot(p, p), 1.0f);
    }
    EXPECT_TRUE(sawZero && sawTwo);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_THROW(Random::Pick(std::vector<int>{}), std::out_of_range);
}

TEST(EventTest, RemovingAndAddingDuringARaise) {
    Event<int> e;
    std::vector<int> seen;
    Event<int>::Id second = 0;
    e.Add([&](int v) {
        seen.push_back(v);
        e.Remove(second);
        e.Add([&](int w) { seen.push_back(100 + w); });
    });
    second = e.Add([&](int v) { seen.push_back(-v); });
    e.Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_TRUE(e.HasSubscribers());
    e.Clear();
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(HashTest, IdsAreStableAcrossBuilds) {
    // FNV-1a, 32 bit: saved and shared ids are these numbers, so they must never change. "a" and "foobar" are the
    // published test values; bytes above 127 count as unsigned whatever the platform's char.
    const struct {
        std::string_view text;
        std::uint32_t hash;
    } cases[] = {
        {"", 0x811c9dc5u},      {"a", 0xe40c292cu},           {"foobar", 0xbf9cf968u},
        {"Speed", 0x0a6b8020u}, {"caf\xc3\xa9", 0xa82b5049u},
    };
    for (const auto& c : cases) EXPECT_EQ(static_cast<std::uint32_t>(StringToHash(c.text)), c.hash) << c.text;
    static_assert(StringToHash("Speed") == 0x0a6b8020);  // the same at compile time
    EXPECT_EQ(StringToHash("Speed"), StringToHash(std::string("Speed")));
}
