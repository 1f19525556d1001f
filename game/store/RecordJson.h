// Reading and writing the nested parts of stored records (sub-records, lists of them, absent values).
//
// Absent values are written as null and read back as absent, so "every key is always written" holds
// even for parts the repair has not filled yet.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "game/store/PlayerPrefsRepository.h"

namespace game::record {

// Starts from an empty object, not null, so even a record that writes no fields is stored as {}
// and passes the object check in ReadInto.
template <typename R>
nlohmann::ordered_json ToJson(const R& record) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    record.ToJson(j);
    return j;
}

template <typename R>
void Write(nlohmann::ordered_json& out, const char* key, const R& record) {
    out[key] = ToJson(record);
}
// More specialised than the template above, so an optional lands here; dereferencing it then
// selects the plain overload.
template <typename R>
void Write(nlohmann::ordered_json& out, const char* key, const std::optional<R>& record) {
    if (record)
        Write(out, key, *record);
    else
        out[key] = nullptr;
}
template <typename R>
void WriteList(nlohmann::ordered_json& out, const char* key, const std::vector<R>& list) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const R& r : list) a.push_back(ToJson(r));
    out[key] = std::move(a);
}
template <typename R>
void WriteList(nlohmann::ordered_json& out, const char* key, const std::optional<std::vector<R>>& list) {
    if (list)
        WriteList(out, key, *list);
    else
        out[key] = nullptr;
}
// For values the JSON library converts by itself, such as a list of bool, which have no ToJson
// member.
template <typename V>
void WriteValue(nlohmann::ordered_json& out, const char* key, const std::optional<V>& value) {
    if (value)
        out[key] = *value;
    else
        out[key] = nullptr;
}

// Null counts as missing. The pointer refers into `in`, so it is good only while `in` lives
// unchanged.
inline const nlohmann::json* Find(const nlohmann::json& in, const char* key) {
    auto it = in.find(key);
    return it == in.end() || it->is_null() ? nullptr : &*it;
}

// The check comes first because find on a non-object finds nothing: a stored 5 would otherwise
// pass as a record with every field missing. `key` serves only the error text.
template <typename R>
void ReadInto(const nlohmann::json& j, const char* key, R& record) {
    if (!j.is_object()) throw RecordParseError(std::string("\"") + key + "\" is not an object");
    record.FromJson(j);
}

// A present sub-record is read over the constructed one, so its own missing keys keep their defaults.
template <typename R>
void Read(const nlohmann::json& in, const char* key, R& record) {
    if (const auto* j = Find(in, key)) ReadInto(*j, key, record);
}
template <typename R>
void Read(const nlohmann::json& in, const char* key, std::optional<R>& record) {
    if (const auto* j = Find(in, key)) {
        // Read into a fresh record and stored only on success, so a throw leaves the old value;
        // unlike the plain overload, missing keys take R's defaults, not the current values.
        R r{};
        ReadInto(*j, key, r);
        record = std::move(r);
    }
}
template <typename R>
std::vector<R> ReadListOf(const nlohmann::json& j, const char* key) {
    if (!j.is_array()) throw RecordParseError(std::string("\"") + key + "\" is not a list");
    CheckRecordListLength(j, key);
    std::vector<R> list;
    for (const auto& element : j) {
        R r{};
        // A null element still takes a place, as a default record, because entries are found by
        // index: [null, {...}] gives two.
        if (!element.is_null()) ReadInto(element, key, r);
        list.push_back(std::move(r));
    }
    return list;
}
template <typename R>
void ReadList(const nlohmann::json& in, const char* key, std::vector<R>& list) {
    // The whole list is built before it is assigned, so a bad element leaves the old one
    // untouched.
    if (const auto* j = Find(in, key)) list = ReadListOf<R>(*j, key);
}
template <typename R>
void ReadList(const nlohmann::json& in, const char* key, std::optional<std::vector<R>>& list) {
    if (const auto* j = Find(in, key)) list = ReadListOf<R>(*j, key);
}
template <typename V>
void ReadValue(const nlohmann::json& in, const char* key, std::optional<V>& value) {
    if (const auto* j = Find(in, key)) {
        // Does nothing for a value that is not an array, so single values pass through.
        CheckRecordListLength(*j, key);
        if (!JsonNumberFits<V>(*j)) throw RecordParseError(std::string("\"") + key + "\" is out of range");
        value = j->get<V>();
    }
}

}  // namespace game::record
