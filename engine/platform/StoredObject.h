// The desktop's own records (settings, window geometry) are JSON objects under a preference key each.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The object stored under `key`, or nullopt when there is none or it cannot be read (the reason in `why`).
std::optional<nlohmann::ordered_json> ReadStoredObject(std::string_view key, std::string* why);

}  // namespace engine
