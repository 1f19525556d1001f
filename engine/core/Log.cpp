// Default sink writes to stderr, one line per message.
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {
void StderrSink(LogLevel level, std::string_view message) {
    // A string_view need not end in a null byte, so each %.*s is given its length, cast to the int
    // that printf expects.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(Log::LevelName(level).size()), Log::LevelName(level).data(),
                 static_cast<int>(message.size()), message.data());
}
Log::Sink& CurrentSink() {
    // Made on first use, so a line logged during static initialisation elsewhere still finds a
    // working sink.
    static Log::Sink sink = StderrSink;
    return sink;
}
LogLevel& CurrentLevel() {
    static LogLevel level = LogLevel::Debug;
    return level;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Levels compare in declaration order: with a minimum of Warning, Info is dropped while
    // Warning and Error pass.
    if (level < CurrentLevel()) return;
    if (auto& sink = CurrentSink()) sink(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    // An empty sink stands for the default one, so passing {} brings stderr back.
    CurrentSink() = sink ? std::move(sink) : Sink(StderrSink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) {
    CurrentLevel() = level;
}
LogLevel Log::MinimumLevel() {
    return CurrentLevel();
}

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

LogCapture::LogCapture() : _previousLevel(Log::MinimumLevel()) {
    // Lowered so that the capture also sees lines the earlier minimum would have dropped.
    Log::SetMinimumLevel(LogLevel::Debug);
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Runs before _lines is destroyed, because the installed sink writes through this object.
    // Nested captures must end in reverse order, as each puts back what it found.
    Log::SetSink(std::move(_previous));
    Log::SetMinimumLevel(_previousLevel);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& line : _lines) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
