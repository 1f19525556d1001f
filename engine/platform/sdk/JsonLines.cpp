#include "engine/platform/sdk/JsonLines.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace engine::sdk {

void JsonLines::Append(double time, const std::string& kind, const nlohmann::ordered_json& fields) {
    if (_file.empty()) return;
    nlohmann::ordered_json line;
    line["time"] = time;
    line["kind"] = kind;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::ofstream out(_file, std::ios::app);
    if (out) out << line.dump() << '\n';
    if (!out && !_reportedFailure) {
        _reportedFailure = true;
        Log::Warning("Cannot append to {}: {}", _file.string(), std::strerror(errno));
    }
}

}  // namespace engine::sdk
