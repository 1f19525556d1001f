// Where the wall-clock time from entering main to the first presented frame went, step by step.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StartupTimeline {
public:
    // The process's own start: main, the window and the loop mark it.
    static StartupTimeline& Process();
    // Marks the process's timeline (see Mark).
    static void Note(std::string_view step) { Process().Mark(step); }

    // Notes that `step` ("window made") is done now; from any thread (a scene may be built beside the window). The
    // first mark is the origin. Marks after Finish are dropped, so code that also runs later (a window opened again)
    // can mark unconditionally.
    void Mark(std::string_view step);
    // "main 0, sound opened 38 (+38), ...": milliseconds since the first mark, each step's own share in
    // brackets. Ends the timeline.
    std::string Finish();
    bool Finished() const {
        std::lock_guard lock(_mutex);
        return _finished;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string step;
        Clock::time_point at;
    };
    mutable std::mutex _mutex;
    std::vector<Entry> _marks;
    bool _finished = false;
};

}  // namespace engine
