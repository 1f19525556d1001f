/*
 * Collects timed step names under a mutex until Finish joins them into one line and closes the
 * list.
 */
#include "engine/core/StartupTimeline.h"

#include <fmt/format.h>

namespace engine {

namespace {
double Between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
}  // namespace

StartupTimeline& StartupTimeline::Process() {
    // Process-wide on purpose: a start happens once a process, and main marks it before any context exists.
    static StartupTimeline timeline;
    return timeline;
}

void StartupTimeline::Mark(std::string_view step) {
    std::lock_guard lock(_mutex);
    if (_finished) return;
    _marks.push_back({std::string(step), Clock::now()});
}

std::string StartupTimeline::Finish() {
    std::lock_guard lock(_mutex);
    // Set under the lock, so a Mark on another thread either gets into the line or is dropped.
    _finished = true;
    std::string line;
    for (std::size_t i = 0; i < _marks.size(); ++i) {
        if (i > 0) line += ", ";
        line += _marks[i].step;
        line += fmt::format(" {:.0f}", Between(_marks.front().at, _marks[i].at));
        // Marks at 0, 38 and 50 ms end in "0", "38 (+38)" and "50 (+12)".
        if (i > 0) line += fmt::format(" (+{:.0f})", Between(_marks[i - 1].at, _marks[i].at));
    }
    // The text is built, so the entries can go; a second Finish returns an empty string.
    _marks.clear();
    _marks.shrink_to_fit();
    return line;
}

}  // namespace engine
