// Stable string hashing (FNV-1a, 32 bit): the same name gives the same id in every run and build.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

constexpr std::int32_t StringToHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

}  // namespace engine
