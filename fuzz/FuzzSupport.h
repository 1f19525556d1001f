// What every harness shares: the real assets, a quiet log and an in-memory preferences store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

namespace fuzz {

// Warnings are expected by the thousand; printing them would only slow the search.
inline void Quiet() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

inline void UseShippedAssets() {
    engine::Resources::SetRoot(std::filesystem::path(LINENDASH_SOURCE_DIR) / "assets");
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
