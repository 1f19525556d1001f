/*
 * Fetches one preference and parses it as a JSON object, leaving the reason untouched when nothing
 * is stored so that callers can tell absent from unreadable.
 */
#include "engine/platform/StoredObject.h"

#include "engine/storage/PlayerPrefs.h"

namespace engine {

std::optional<nlohmann::ordered_json> ReadStoredObject(std::string_view key, std::string* why) {
    const std::string name(key);
    if (!PlayerPrefs::HasKey(name)) return std::nullopt;
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(PlayerPrefs::GetString(name), nullptr, false);
    if (j.is_discarded()) {
        if (why) *why = "it is not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (why) *why = "it is not a JSON object";
        return std::nullopt;
    }
    return j;
}

}  // namespace engine
