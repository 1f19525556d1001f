#include "engine/runtime/App.h"

#include <sys/resource.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/LoopSystems.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
volatile std::sig_atomic_t g_signalled = 0;
volatile std::sig_atomic_t g_running = 0;
extern "C" void OnSignal(int sig) {
    if (g_running) {
        g_signalled = 1;
        return;
    }
    // Outside the loop (still starting, or already saved on the way out): a long start must not keep a
    // player waiting for the first frame only to quit then. Every save is one committed write, so ending
    // here loses nothing.
    static const char message[] = "linendash: stopped by a signal\n";
    [[maybe_unused]] auto written = ::write(2, message, sizeof message - 1);
    ::_exit(128 + sig);
}

// User and system time of every thread of the process (the GL driver's included).
double CpuSeconds() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0.0;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}
}  // namespace

App::App(AppOptions options) : _options(std::move(options)) {
    GetInput().SetScreenSize({static_cast<float>(_options.windowWidth), static_cast<float>(_options.windowHeight)});
    Random::InitState(_options.seed);
    g_signalled = 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

App::~App() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool App::QuitRequested() const {
    return _quit || g_signalled != 0;
}

bool App::LimitReached() const {
    if (_options.frames && Time::frameCount() >= *_options.frames) return true;
    if (_options.seconds && Time::timeAsDouble() + 1e-9 >= *_options.seconds) return true;
    return false;
}

bool App::LimitWithin(int frames, float step) const {
    if (_options.frames && Time::frameCount() + frames >= *_options.frames) return true;
    if (_options.seconds && Time::timeAsDouble() + frames * static_cast<double>(step) + 1e-9 >= *_options.seconds)
        return true;
    return false;
}

void App::BeginStartScene() {
    if (_startBegun) return;
    _startBegun = true;
    if (startScene) _starting = std::async(std::launch::async, startScene);
}

bool App::FinishStartScene() {
    BeginStartScene();
    if (_starting.valid()) _startBuilt = _starting.get();
    return _startBuilt;
}

int App::Run() {
    const bool windowed = !_options.headless && windowedLoop;
    // Without a window the scene is built here, still outside the loop: a signal meanwhile ends the process.
    if (!windowed && startScene && !std::exchange(_startBegun, true)) _startBuilt = startScene();
    if (!windowed && !_startBuilt) return 1;
    g_running = 1;
    struct Stopped {
        ~Stopped() { g_running = 0; }
    } stopped;
    const long frames = Time::frameCount();
    const double wall = Time::realtimeSinceStartup(), cpu = CpuSeconds();
    const int status = windowed ? windowedLoop(*this) : RunHeadless();
    if (_options.stats) {
        // Every frame the loop runs is shown (a minimised window runs none), so the frame count is the shown count.
        const long shown = Time::frameCount() - frames;
        const double seconds = Time::realtimeSinceStartup() - wall;
        // Seconds to the millisecond and more: a fast headless run lasts a few hundredths, and the rate must
        // still be the frames over the seconds printed.
        std::printf("stats: frames=%ld seconds=%.4f fps=%.1f cpu=%.3f\n", shown, seconds,
                    seconds > 0.0 ? static_cast<double>(shown) / seconds : 0.0, CpuSeconds() - cpu);
        if (_options.headless && _options.drawCounts) {
            const RenderStats& s = RenderStats::Last();
            std::printf("draws: calls=%d scene=%d shadow=%d ui=%d silhouette=%d instances=%d\n", s.drawCalls,
                        s.sceneBatches, s.shadowBatches, s.uiBatches, s.silhouetteBatches, s.instances);
        }
        std::fflush(stdout);
    }
    return status;
}

void App::Record(ReplayRecorder* recorder) {
    _recorder = recorder;
    if (recorder) recorder->Attach(GetInput());
}

bool App::StepFrame(float liveDelta) {
    float delta = liveDelta;
    if (_player && !_player->Next(delta)) return false;
    if (beforeFrame && !_player) beforeFrame();
    // Only a recording keeps the clock; reading it is a system call a frame that a fast headless run notices.
    const double clock = _recorder ? Time::realtimeSinceStartup() : 0.0;
    const Vector2 screen = GetInput().ScreenSize();
    _engine.Frame(delta);
    if (_recorder) _recorder->FrameDone(delta, clock, screen);
    if (afterFrame) afterFrame();
    return true;
}

int App::RunHeadless() {
    // Without a limit a headless run would never end; ten simulated minutes is a generous default. A replay
    // ends with its frames.
    if (!_options.frames && !_options.seconds && !_player) _options.seconds = 600.0;
    if (_player) _player->Attach(GetInput(), true);
    // The same systems as a window's, so a scripted finger presses buttons as a real one would; the null
    // renderer counts the draw calls a window would have made.
    NullRenderer renderer;
    LoopSystems systems(_engine, renderer);
    // The render queue and the UI's triangles were half a headless frame's cost, and only draw counts read
    // them. What the game and the finger need runs either way: the UI lays out and hit-tests as its pointer
    // changes (UISystem::BeginFrame), and world matrices are computed when asked for.
    if (!_options.drawCounts) _engine.SetRendering(false);
    while (!QuitRequested() && !LimitReached())
        if (!StepFrame(_options.headlessStep)) break;
    if (_player) _player->Detach();
    // Leaving is a pause as far as the game is concerned: it saves there.
    _engine.SendApplicationPause(true);
    if (g_signalled) Log::Info("Stopped by signal after {} frames", Time::frameCount());
    return 0;
}

std::filesystem::path App::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "linendash";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "linendash";
    return std::filesystem::current_path() / "linendash-data";
}

std::filesystem::path App::DefaultAssetsDir(const char* argv0) {
    // The variable is the player's or packager's explicit choice, so it beats anything guessed from the layout.
    if (const char* env = std::getenv("LINENDASH_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    if (!exe.empty()) {
        const auto bin = exe.parent_path();
        // The build tree stages assets beside the executable; an installed game keeps them in
        // <prefix>/share/linendash beside <prefix>/bin, wherever the prefix is.
        for (const auto& candidate : {bin / "assets", bin.parent_path() / "share" / "linendash"})
            if (std::filesystem::exists(candidate / "TextAssets", ec)) return candidate;
    }
    return std::filesystem::current_path() / "assets";
}

}  // namespace engine
