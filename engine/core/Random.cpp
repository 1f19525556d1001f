/*
 * Draws everything from one shared Mersenne Twister, so each result depends on the draws before
 * it, and InitState restarts the sequence.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
std::uint64_t g_seed = Random::DefaultSeed;
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(g_seed);
    return gen;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    g_seed = seed;
    Gen().seed(seed);
}
std::uint64_t Random::Seed() {
    return g_seed;
}
std::mt19937_64& Random::Engine() {
    return Gen();
}

float Random::Value() {
    // 24 bits give every float in [0, 1] with 1 reachable.
    std::uint64_t bits = Gen()() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Gen());
}

Vector2 Random::InsideUnitCircle() {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Points in the square's corners are redrawn, which keeps the spread even over the disc but
    // makes the number of draws vary.
    for (;;) {
        Vector2 p{d(Gen()), d(Gen())};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
