// A configuration resource read from the assets and overridden, key by key, by the player's own copy in the
// data directory. Messages name the file and the position of a fault, never the text around it: these files
// hold secrets.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace game {

struct LayeredJson {
    bool ok = false;                 // the asset was read; the user's file, when there is one, was merged or reported
    nlohmann::json value;            // an object
    std::filesystem::path userFile;  // where the player's override is looked for
    bool userFileApplied = false;
    std::string error;  // why the asset could not be used
};

// "VelkaPublishing/VelkaPublishing" → <assets>/VelkaPublishing/VelkaPublishing.json, then
// <dataDir>/VelkaPublishing/VelkaPublishing.json over it (an empty dataDir: no override).
LayeredJson LoadLayeredJson(const std::string& resourcePath, const std::filesystem::path& dataDir);

// Reads `key` of `object` into `out` when it has the type of `out`; a wrong type is reported by name.
template <typename T>
void ReadField(const nlohmann::json& object, const char* key, T& out, const std::string& source);

}  // namespace game
