// The main loop of the executable: headless (fixed step, as fast as possible) or windowed (SDL2 + OpenGL).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Replay.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    std::optional<double> seconds;  // stop after this much game time
    std::optional<long> frames;     // stop after this many frames
    std::uint64_t seed = 1;
    float headlessStep = 1.0f / 60.0f;
    std::filesystem::path dataDir;    // where saves live
    std::filesystem::path assetsDir;  // asset root
    std::string screenshotPath;       // windowed: write a PNG after the last frame
    std::string capturePath;          // windowed: write every `captureEvery`th frame as an animated PNG
    int captureEvery = 6;
    int windowWidth = 720;  // the frame's size in pixels; a window without `sizeGiven` opens as it was left
    int windowHeight = 1280;
    bool sizeGiven = false;  // the size was asked for (command line), so the window takes it
    std::optional<int> fps;  // windowed frame cap, 0 uncapped; unset: the desktop settings decide
    bool stats = false;      // print frames, wall and CPU seconds on one line at exit
    // Headless: batch the scene and the UI every frame as a window would, so RenderStats holds the draw calls
    // it would have made (printed with `stats`). Off, nothing is drawn, since nobody sees a headless frame.
    bool drawCounts = false;
};

class App {
public:
    explicit App(AppOptions options);
    ~App();

    Engine& GetEngine() { return _engine; }
    PhysicsWorld& Physics() { return _engine.Physics(); }
    // The windowed loop feeds it (FeedSdlEvent); headless runs play InputScripts into it.
    Input& GetInput() { return _engine.GetInput(); }
    const AppOptions& Options() const { return _options; }

    // Runs until the frame or time limit, a quit request or SIGINT/SIGTERM. Returns the exit status.
    // With `stats`, prints "stats: frames=N seconds=S fps=F cpu=C" at the end.
    int Run();
    void RequestQuit() { _quit = true; }
    bool QuitRequested() const;

    // Set by the windowed platform when it is available; headless runs never call it.
    std::function<int(App&)> windowedLoop;
    // Builds the scene the run starts in (false: none, and the run ends with status 1). Run calls it before the
    // first frame: at once without a window; with one, on a thread of its own while the window and its GL
    // context open on this one, which touch nothing the scene does. What it throws comes out of Run.
    std::function<bool()> startScene;
    // For the windowed platform: starts `startScene` on its thread (once), and waits for it. False when it
    // built no scene; rethrows what it threw.
    void BeginStartScene();
    bool FinishStartScene();

    // --- Driving the frames (set before Run)
    // Every frame is written to `recorder` (none: stop).
    void Record(ReplayRecorder* recorder);
    // Frames come from `player` instead of the clock and the platform's input; the run ends after its last.
    // A headless replay also reads the recorded real-time clock (a window keeps pacing on the real one).
    void Replay(ReplayPlayer* player) { _player = player; }
    bool Replaying() const { return _player != nullptr; }
    ReplayPlayer* ActiveReplay() const { return _player; }
    // Before every frame's input is sampled: whatever feeds Input here (a bot's finger) acts on that frame.
    std::function<void()> beforeFrame;
    // After every frame.
    std::function<void()> afterFrame;
    // One frame as both loops run it: the replay's Δt or `liveDelta`, recorded when asked. False once a
    // replay has no frame left (nothing ran).
    bool StepFrame(float liveDelta);

    // Where the data directory is when none is given: $XDG_DATA_HOME/linendash, else ~/.local/share/linendash.
    static std::filesystem::path DefaultDataDir();
    // The LINENDASH_ASSETS variable, else assets/ beside the executable (build tree), else ../share/linendash
    // from it (installed), else ./assets.
    static std::filesystem::path DefaultAssetsDir(const char* argv0);

    bool LimitReached() const;
    // True when a frame or time limit is `frames` frames of `step` seconds away or less.
    bool LimitWithin(int frames, float step) const;
    // Ends the run after frame `frame` (a screenshot taken at a moment of play that a bot reached).
    void StopAfterFrame(long frame) { _options.frames = frame; }
    // The loop without a window; the windowed platform falls back to it when no display can be opened.
    int RunHeadless();

private:
    AppOptions _options;
    Engine _engine;
    bool _quit = false;
    ReplayRecorder* _recorder = nullptr;
    ReplayPlayer* _player = nullptr;
    std::future<bool> _starting;
    bool _startBegun = false;
    bool _startBuilt = true;
};

}  // namespace engine
