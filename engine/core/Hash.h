// Stable hashing (FNV-1a): the same bytes give the same number in every run and build.
#pragma once

#include <cstddef>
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

constexpr std::uint64_t Fnv1a64Basis = 14695981039346656037ull;

// 64 bits over `size` bytes, going on from `h` so that several pieces hash as one run of bytes.
inline std::uint64_t Fnv1a64(const void* data, std::size_t size, std::uint64_t h = Fnv1a64Basis) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

}  // namespace engine
