// Appends one JSON object per line to a file: the record the attribution and analytics stand-ins keep.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace engine::sdk {

class JsonLines {
public:
    // An empty path keeps nothing (tests that only look at the in-memory record).
    explicit JsonLines(std::filesystem::path file = {}) : _file(std::move(file)) {}

    // Writes {"time": seconds, "kind": kind, ...fields}; a write that fails is logged once and the game goes on.
    void Append(double time, const std::string& kind, const nlohmann::ordered_json& fields);
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
};

}  // namespace engine::sdk
