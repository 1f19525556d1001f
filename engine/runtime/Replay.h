// Recorded runs: the seed, every input event with its frame, each frame's Δt and clock reading, and the saved
// texts the run started from and ended with. A replay feeds the same frames back and must end the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// Named texts (the saved records, by their preference keys) at the start or the end of a run.
using ReplayTexts = std::vector<std::pair<std::string, std::string>>;

struct ReplayFrame {
    float delta = 0.0f;              // s, unscaled, as given to Engine::Frame
    double clock = 0.0;              // s, the real-time clock read as the frame began
    Vector2 screen{0.0f};            // pixels, the input's screen size for the frame
    std::vector<Input::Raw> events;  // applied at the frame's start, in order
};

struct ReplayFile {
    std::uint64_t seed = 1;
    ReplayTexts start;
    std::vector<ReplayFrame> frames;
    ReplayTexts end;

    // The whole file, or nothing with `error` saying what is wrong and on which line (a file cut off before
    // its last line, as a killed recording leaves it, says so).
    static std::optional<ReplayFile> Load(const std::filesystem::path& path, std::string& error);
    // The end text named `name`, or nullptr.
    const std::string* End(const std::string& name) const;
};

// Writes a run as it goes, frame by frame, so that a crash leaves every frame before it on disk.
class ReplayRecorder {
public:
    // Nothing, with `error` saying why, when the file cannot be written.
    static std::unique_ptr<ReplayRecorder> Open(const std::filesystem::path& path, std::uint64_t seed,
                                                const ReplayTexts& start, std::string& error);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // From now on the input's applied events are collected.
    void Attach(Input& input);
    // After Engine::Frame: the frame's line and the events it applied.
    void FrameDone(float delta, double clock, Vector2 screen);
    // The end texts and the closing line; false when the file could not be written in full.
    bool Finish(const ReplayTexts& end);
    long Frames() const { return _frames; }

private:
    ReplayRecorder() = default;
    std::ofstream _out;
    std::filesystem::path _path;
    Input* _input = nullptr;
    std::vector<Input::Raw> _events;
    long _frames = 0;
    bool _finished = false;
};

// Feeds a loaded file into a run: each frame's events through Input::Inject (live input blocked), the
// screen size, and the clock reading through Time's injectable clock.
class ReplayPlayer {
public:
    explicit ReplayPlayer(ReplayFile file) : _file(std::move(file)) {}
    // Blocks the live input and, when `useClock`, makes Time's clock read the recorded values.
    void Attach(Input& input, bool useClock);
    void Detach();
    // The next frame's Δt into `delta` and its events queued; false once every frame was played.
    bool Next(float& delta);
    bool Finished() const { return _next >= _file.frames.size(); }
    long FramesPlayed() const { return static_cast<long>(_next); }
    const ReplayFile& File() const { return _file; }

private:
    ReplayFile _file;
    Input* _input = nullptr;
    std::size_t _next = 0;
    bool _clock = false;
    std::shared_ptr<double> _now = std::make_shared<double>(0.0);
};

}  // namespace engine
