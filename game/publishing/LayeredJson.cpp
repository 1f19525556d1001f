/*
 * Loads a configuration object from the assets and lays the player's file over it. LoadLayeredJson
 * parses both texts with Parse and combines them with MergeChecked; callers then take typed values
 * out with ReadField. A bad asset fails the whole load, whereas a missing or bad player's file
 * leaves the asset's values in use. ReadField leaves the caller's default alone when a key is
 * absent, null or of the wrong type.
 */
#include "game/publishing/LayeredJson.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/Resources.h"

namespace game {

namespace {

// The parser's own message quotes what it last read, which may be part of a key; only its position is kept.
bool Parse(const std::string& text, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = "is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    }
    // Valid JSON such as [1, 2] is refused too, because merging and reading both look values up by
    // key.
    if (!out.is_object()) {
        error = "does not hold a JSON object";
        return false;
    }
    return true;
}

// The library gives 60 and 45.5 different number types, so numbers are matched as one group and
// 45.5 may override 60.
bool SameKind(const nlohmann::json& a, const nlohmann::json& b) {
    return a.type() == b.type() || (a.is_number() && b.is_number());
}

// The user's values over the assets', key by key; a value of another kind than the asset's is refused by name,
// so a typo cannot wipe out a setting the assets had right.
void MergeChecked(nlohmann::json& base, const nlohmann::json& over, const std::string& source,
                  const std::string& prefix) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        // A null counts as not set, so it cannot erase the asset's value.
        if (it.value().is_null()) continue;
        auto existing = base.find(it.key());
        // With no asset value there is no kind to compare, so the user's value goes in unchecked;
        // ReadField still tests its type.
        if (existing == base.end() || existing->is_null()) {
            base[it.key()] = it.value();
        } else if (existing->is_object() && it.value().is_object()) {
            // Nested objects merge member by member: an adTimer holding only interval leaves the
            // asset's autoPlay in place. The longer prefix makes a warning read adTimer.interval.
            MergeChecked(*existing, it.value(), source, prefix + it.key() + ".");
        } else if (SameKind(*existing, it.value())) {
            *existing = it.value();
        } else {
            engine::Log::Warning("{}: \"{}{}\" has the wrong type; the value from the assets is kept", source, prefix,
                                 it.key());
        }
    }
}

}  // namespace

LayeredJson LoadLayeredJson(const std::string& resourcePath, const std::filesystem::path& dataDir) {
    LayeredJson result;
    const engine::TextResource asset = engine::Resources::LoadText(resourcePath);
    if (!asset.ok) {
        result.error = asset.error;
        return result;
    }
    std::string why;
    if (!Parse(asset.text, result.value, why)) {
        result.error = asset.file.string() + " " + why;
        return result;
    }
    // From here on the result is usable, whatever becomes of the player's file.
    result.ok = true;
    if (dataDir.empty()) return result;

    result.userFile = dataDir / (resourcePath + ".json");
    std::error_code ec;
    // With the error code, exists returns false on failure instead of throwing, so a path that
    // cannot be checked counts as no override.
    if (!std::filesystem::exists(result.userFile, ec)) return result;
    std::ifstream in(result.userFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json user;
    if (!in || !Parse(text.str(), user, why)) {
        // Still empty only when the stream failed, since Parse was then skipped and it fills in a
        // reason for each failure.
        if (why.empty()) why = "cannot be read";
        engine::Log::Warning("{} {}; the settings from the assets are used", result.userFile.string(), why);
        return result;
    }
    MergeChecked(result.value, user, result.userFile.string(), "");
    result.userFileApplied = true;
    return result;
}

// The accepted JSON kind follows from T at compile time: a float field takes 60, but an int field
// refuses 3.0.
template <typename T>
void ReadField(const nlohmann::json& object, const char* key, T& out, const std::string& source) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    bool fits = false;
    if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    else if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_integral_v<T>)
        fits = it->is_number_integer();
    else if constexpr (std::is_floating_point_v<T>)
        fits = it->is_number();
    if (!fits) {
        engine::Log::Warning("{}: \"{}\" has the wrong type; its default is kept", source, key);
        return;
    }
    out = it->get<T>();
}

// The template's body is visible only in this file, so a field of another type needs its own
// instantiation here to link.
template void ReadField<std::string>(const nlohmann::json&, const char*, std::string&, const std::string&);
template void ReadField<bool>(const nlohmann::json&, const char*, bool&, const std::string&);
template void ReadField<int>(const nlohmann::json&, const char*, int&, const std::string&);
template void ReadField<float>(const nlohmann::json&, const char*, float&, const std::string&);

}  // namespace game
