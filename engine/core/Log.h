// Levelled logging with a replaceable sink, so tests can read what the game said.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Build.h"

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    // Lines that only development builds print; in release the arguments are not even formatted.
    template <typename... Args>
    static void Dev(fmt::format_string<Args...> f, Args&&... args) {
        if constexpr (DevelopmentBuild) Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }

    // Replaces the sink (stderr by default); returns the previous one so a test can restore it.
    static Sink SetSink(Sink sink);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    static std::string_view LevelName(LogLevel level);
};

// Captures every line written while it lives; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    Log::Sink _previous;
    LogLevel _previousLevel;
};

}  // namespace engine
