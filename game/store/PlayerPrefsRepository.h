// The facade both persisted records use: a record as compact JSON text under one preferences key.
//
// A record type T provides
//     void ToJson(nlohmann::ordered_json& out) const;  // every field, always, in declared order
//     void FromJson(const nlohmann::json& in);         // unknown keys ignored, missing ones keep their value
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "game/core/JsonNumber.h"

namespace game {

// The stored text of a key could not be read as its record.
class RecordParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Far beyond anything the game writes (a record is a few hundred bytes, its lists a few dozen entries): a
// record past these is damaged or hostile, and reading it as it is would cost seconds and gigabytes.
inline constexpr std::size_t MaxRecordBytes = 4u * 1024u * 1024u;
inline constexpr std::size_t MaxRecordListLength = 10000;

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
        if (text.size() > MaxRecordBytes)
            throw RecordParseError(
                fmt::format("the stored \"{}\" is {} bytes long, more than a record can be", key, text.size()));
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

    // Keeps the stored text of `key` as "<name>.damaged-<UTC time>.json" beside the store before anything
    // can overwrite it; returns the words for the warning that says where it went.
    static std::string KeepAside(const std::string& key, const std::string& name) {
        engine::KeptAside kept = engine::PlayerPrefs::KeepAside(key, name);
        if (kept.ok) return "the stored text was kept as " + kept.where;
        return "the stored text could not be kept aside (" + kept.error + ") and is left unchanged for this run";
    }
};

// A 32-bit float as the shortest decimal that reads back as the same float ("0.1", not
// "0.10000000149011612"), so stored records stay as compact as they were written.
inline double RecordFloat(float value) {
    return std::stod(fmt::format("{}", value));
}

// Reads `key` into `field` when present; a value of the wrong type or out of the field's range throws (the
// caller's parse failure).
template <typename Field>
void ReadField(const nlohmann::json& in, const char* key, Field& field) {
    auto it = in.find(key);
    if (it == in.end() || it->is_null()) return;
    if (!JsonNumberFits<Field>(*it)) throw RecordParseError(std::string("\"") + key + "\" is out of range");
    field = it->template get<Field>();
}

// A stored integer field: a whole number that fits 32 bits. 1.5 or 1e308 is not one (and converting such a
// value would be undefined), so it is a read failure, not a value to round or wrap.
inline int RecordInt(const nlohmann::json& v, const char* key) {
    constexpr auto Low = std::numeric_limits<int>::min();
    constexpr auto High = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(High)) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= Low && i <= High) return static_cast<int>(i);
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= Low && d <= High) return static_cast<int>(d);
    } else {
        throw RecordParseError(fmt::format("\"{}\" is not a number: {}", key, v.dump()));
    }
    throw RecordParseError(fmt::format("\"{}\" is not a whole number of 32 bits: {}", key, v.dump()));
}

inline void CheckRecordListLength(const nlohmann::json& list, const char* key) {
    if (list.is_array() && list.size() > MaxRecordListLength)
        throw RecordParseError(fmt::format("\"{}\" has {} entries, more than a record can hold ({})", key, list.size(),
                                           MaxRecordListLength));
}

inline void ReadField(const nlohmann::json& in, const char* key, int& field) {
    auto it = in.find(key);
    if (it == in.end() || it->is_null()) return;
    field = RecordInt(*it, key);
}

inline void ReadField(const nlohmann::json& in, const char* key, std::vector<int>& field) {
    auto it = in.find(key);
    if (it == in.end() || it->is_null()) return;
    if (!it->is_array()) throw RecordParseError(fmt::format("\"{}\" is not a list", key));
    CheckRecordListLength(*it, key);
    std::vector<int> values;
    values.reserve(it->size());
    for (const auto& v : *it) values.push_back(RecordInt(v, key));
    field = std::move(values);
}

}  // namespace game
