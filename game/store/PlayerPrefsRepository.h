// The facade both persisted records use: a record as compact JSON text under one preferences key.
//
// A record type T provides
//     void ToJson(nlohmann::ordered_json& out) const;  // every field, always, in declared order
//     void FromJson(const nlohmann::json& in);         // unknown keys ignored, missing ones keep their value
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "game/core/JsonNumber.h"

namespace game {

// The stored text of a key could not be read as its record.
class RecordParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlayerPrefsRepository {
public:
    template <typename T>
    static void Set(const std::string& key, const T& value, bool flush) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        value.ToJson(j);
        engine::PlayerPrefs::SetString(key, j.dump());
        if (flush) Flush();
    }

    static void Flush() { engine::PlayerPrefs::Flush(); }

    // No record when nothing (or empty text) is stored; RecordParseError when the text is not the record.
    template <typename T>
    static std::optional<T> Load(const std::string& key) {
        std::string text = engine::PlayerPrefs::GetString(key);
        if (text.empty()) return std::nullopt;
        nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded() || !j.is_object())
            throw RecordParseError("the stored \"" + key + "\" is not a JSON object");
        T record{};
        try {
            record.FromJson(j);
        } catch (const nlohmann::json::exception& e) {
            throw RecordParseError("the stored \"" + key + "\" has a field of the wrong type: " + e.what());
        }
        return record;
    }

    static void Delete(const std::string& key) { engine::PlayerPrefs::Delete(key); }
};

// A 32-bit float as the shortest decimal that reads back as the same float ("0.1", not
// "0.10000000149011612"), so stored records stay as compact as they were written.
inline double RecordFloat(float value) { return std::stod(fmt::format("{}", value)); }

// Reads `key` into `field` when present; a value of the wrong type or out of the field's range throws (the
// caller's parse failure).
template <typename Field>
void ReadField(const nlohmann::json& in, const char* key, Field& field) {
    auto it = in.find(key);
    if (it == in.end() || it->is_null()) return;
    if (!JsonNumberFits<Field>(*it)) throw RecordParseError(std::string("\"") + key + "\" is out of range");
    field = it->template get<Field>();
}

}  // namespace game
