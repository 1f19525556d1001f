// The only source of randomness: seedable, so every run and test is reproducible.
#pragma once

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    // What a process draws from until something seeds it.
    static constexpr std::uint64_t DefaultSeed = 0x4c696e656e44ull;

    static void InitState(std::uint64_t seed);
    static std::uint64_t Seed();

    // Both ends included, as game engines do for floats.
    static float Range(float minInclusive, float maxInclusive);
    // Upper bound excluded; an empty range answers its lower bound.
    static int Range(int minInclusive, int maxExclusive);
    static float Value();  // 0..1 inclusive
    static Vector2 InsideUnitCircle();

    template <typename T>
    static const T& Pick(const std::vector<T>& items) {
        if (items.empty()) throw std::out_of_range("items: cannot pick from an empty list");
        return items[static_cast<std::size_t>(Range(0, static_cast<int>(items.size())))];
    }

    static std::mt19937_64& Engine();
};

}  // namespace engine
