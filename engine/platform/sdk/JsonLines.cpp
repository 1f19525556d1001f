#include "engine/platform/sdk/JsonLines.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace engine::sdk {

namespace {
// One warning a run for all the event files: they share a directory, so when one cannot be written none can,
// and a read-only data directory is already reported by the preferences store.
bool g_reportedFailure = false;
}  // namespace

void JsonLines::Append(double time, const std::string& kind, const nlohmann::ordered_json& fields) {
    if (_file.empty()) return;
    nlohmann::ordered_json line;
    line["time"] = time;
    line["kind"] = kind;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::ofstream out(_file, std::ios::app);
    if (out) out << line.dump() << '\n';
    if (!out && !g_reportedFailure) {
        g_reportedFailure = true;
        Log::Warning("Cannot append the SDK events to {} ({}); this run's events are not recorded", _file.string(),
                     std::strerror(errno));
    }
}

}  // namespace engine::sdk
