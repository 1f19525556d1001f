// linendash: the game's executable. Windowed by default; --headless runs the same loop without a window.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/DemoScene.h"
#include "app/SaveDigests.h"
#include "app/ShippedNavMeshes.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Errors.h"
#include "engine/core/Heap.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/input/InputScript.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/GraphicsPreload.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/runtime/App.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataDirectoryLock.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAtlas.h"
#include "game/GameSetup.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/BalanceReport.h"
#include "game/autoplay/InputFuzz.h"
#include "game/autoplay/Invariants.h"
#include "game/autoplay/LiveCounts.h"
#include "game/core/GameContext.h"
#include "game/debug/ShotMoment.h"
#include "game/publishing/GameAnalyticsSettings.h"
#include "game/publishing/PublishingState.h"
#include "game/sound/Sound.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace {

// A whole or decimal number in (0, `max`], said in words when it is not one ("nan", "1e999" and "abc" all are not).
CLI::Validator NumberAbove0(double max, bool whole) {
    return CLI::Validator(
        [max, whole](std::string& text) -> std::string {
            std::size_t used = 0;
            double value = 0.0;
            try {
                value = std::stod(text, &used);
            } catch (const std::out_of_range&) {
                return "\"" + text + "\" is not a finite number";
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != text.size() || std::isnan(value)) return "\"" + text + "\" is not a number";
            if (!std::isfinite(value)) return "\"" + text + "\" is not a number";
            if (whole && value != std::floor(value)) return "\"" + text + "\" is not a whole number";
            if (value <= 0.0 || value > max) return fmt::format("{} is not above 0 and at most {:.0f}", text, max);
            if (whole) text = fmt::format("{}", static_cast<long long>(value));
            return "";
        },
        whole ? "COUNT" : "SECONDS");
}

// "WIDTHxHEIGHT" in pixels, each 64 to 8192: empty when it is one (and `width`, `height` are set), else why not.
std::string ParseFrameSize(const std::string& text, int& width, int& height) {
    const std::string usage = "; write it as WIDTHxHEIGHT, for example 720x1280";
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return "\"" + text + "\" is not a size" + usage;
    int* sides[2] = {&width, &height};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    const char* names[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        const std::string& part = parts[i];
        const bool digits =
            !part.empty() && part.size() <= 6 && part.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return "\"" + text + "\" is not a size" + usage;
        *sides[i] = std::stoi(part);
        if (*sides[i] < 64 || *sides[i] > 8192)
            return fmt::format("the {} {} is not from 64 to 8192 pixels", names[i], *sides[i]);
    }
    return "";
}

// A short walk a new player might take, for captures of play: START, up to the linen shelf, across to the beds
// and back down. Viewport units, y up.
engine::InputScript Tour() {
    engine::InputScript s;
    s.Press(0.5f, {0.5f, 0.14f}).Release(0.6f);
    struct Leg {
        float start, end;
        engine::Vector2 direction;
    };
    for (const Leg& leg : {Leg{1.2f, 3.4f, {-0.10f, 0.07f}}, Leg{3.8f, 5.8f, {0.0f, 0.1f}},
                           Leg{6.2f, 8.2f, {0.1f, 0.02f}}, Leg{8.6f, 10.4f, {0.02f, -0.1f}}}) {
        const engine::Vector2 from{0.5f, 0.4f};
        s.Drag(leg.start, from, from + leg.direction, 0.2f).Release(leg.end);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    engine::StartupTimeline::Note("main");
    // Before the first large allocation: the process runs for hours, loading stage after stage.
    engine::heap::KeepLargeBlocksApart();
    CLI::App cli{"Linen Dash: carry linen, clean beds, grow the shop."};
    cli.set_version_flag("--version", std::string("linendash ") + LINENDASH_VERSION);
    // Kept in step with the man page (packaging/linendash.6).
    cli.footer(
        "Assets are looked for in this order: --assets, $LINENDASH_ASSETS, assets/ beside the executable (a build\n"
        "tree), ../share/linendash from the executable (an installed game), ./assets.\n"
        "\n"
        "Environment:\n"
        "  LINENDASH_ASSETS  Asset root, when --assets is not given\n"
        "  LINENDASH_FONT    TrueType font for on-screen text (default: DejaVu Sans, Noto Sans or Liberation Sans)\n"
        "  XDG_DATA_HOME     Saves go to $XDG_DATA_HOME/linendash (default: ~/.local/share/linendash)\n"
        "  ALSOFT_DRIVERS    OpenAL Soft's output drivers (\"null\" for silence); chosen for you when unset");

    engine::AppOptions options;
    double seconds = 0.0;
    long frames = 0;
    int fps = 0;
    std::string dataDir, assetsDir, sceneName, battery, quality;
    cli.add_flag("--headless", options.headless, "Run without a window or sound (tests, CI, benchmarks)");
    // Checked as text first: CLI11's own range checks accept "nan" and answer "1e999" with a 309-digit limit.
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many seconds of game time")
                           ->transform(NumberAbove0(1e9, false));
    auto* framesOpt =
        cli.add_option("--frames", frames, "Stop after this many frames")->transform(NumberAbove0(1e12, true));
    cli.add_option("--seed", options.seed, "Seed for every random draw");
    cli.add_option("--data-dir", dataDir, "Where saves live (default: $XDG_DATA_HOME/linendash)");
    cli.add_option("--assets", assetsDir, "Asset root (overrides $LINENDASH_ASSETS and the installed assets)");
    cli.add_option("--screenshot", options.screenshotPath, "Windowed: write a PNG of the last frame and quit");
    std::string shotAt;
    double shotDelay = 0.5;
    cli.add_option("--screenshot-at", shotAt,
                   std::string("With --screenshot (and usually --autoplay): take it at a moment of play: ") +
                       game::ShotMomentNames);
    cli.add_option("--screenshot-delay", shotDelay, "With --screenshot-at: seconds of play after the moment (0.5)")
        ->check(CLI::Range(0.0, 60.0));
    cli.add_option("--capture", options.capturePath,
                   "Windowed: write every few frames (--capture-every) as an animated PNG and quit after --frames");
    cli.add_option("--capture-every", options.captureEvery, "Frames between two captured ones (default 6: 10 a second)")
        ->check(CLI::Range(1, 600));
    bool tour = false;
    cli.add_flag("--tour", tour, "Play a short scripted walk (START, the linen shelf, the beds), for captures");
    std::string size;
    auto* sizeOpt = cli.add_option("--size", size,
                                   "Window and screenshot size in pixels, WIDTHxHEIGHT (default: the layout's 720x1280 "
                                   "for screenshots; a window opens as it was left)")
                        ->check(CLI::Validator(
                            [](std::string& text) {
                                int w = 0, h = 0;
                                return ParseFrameSize(text, w, h);
                            },
                            "WxH"));
    auto* widthOpt = cli.add_option("--width", options.windowWidth, "Window width in pixels")
                         ->check(CLI::Range(64, 8192))
                         ->excludes(sizeOpt);
    auto* heightOpt = cli.add_option("--height", options.windowHeight, "Window height in pixels")
                          ->check(CLI::Range(64, 8192))
                          ->excludes(sizeOpt);
    cli.add_option("--scene", sceneName,
                   std::string("Start in this scene instead of the game's (\"") + demo::DemoSceneName() +
                       "\" shows the renderer's demo)");
    auto* fpsOpt = cli.add_option("--fps", fps, "Windowed: at most this many frames a second (0 = uncapped)")
                       ->check(CLI::NonNegativeNumber);
    cli.add_option("--battery-mode", battery, "Windowed: on draws 30 frames a second instead of 60; remembered")
        ->check(CLI::IsMember({"on", "off"}));
    cli.add_option("--quality", quality,
                   "Windowed: low (no multisampling, 1024 shadows; the default), medium (2x, 1024) or high (4x, "
                   "2048); remembered")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    cli.add_flag("--stats", options.stats, "At exit, print frames, wall seconds, frames a second and CPU seconds");
    cli.add_flag("--draw-counts", options.drawCounts,
                 "Headless: batch every frame as a window would, and with --stats print the last frame's draw calls");
    bool autoplay = false, printSaves = false;
    int stages = 0;
    double stallMinutes = 3.0;
    std::string recordPath, replayPath, reportDir;
    cli.add_flag("--autoplay", autoplay, "A bot plays from the current save, with a finger like a person's");
    cli.add_option("--stages", stages, "With --autoplay: stop after this many stage clears")
        ->check(CLI::Range(1, 1000000));
    cli.add_option("--report", reportDir, "With --autoplay: write the balance report (table and SVG plots) here");
    cli.add_option("--stall-minutes", stallMinutes,
                   "With --autoplay: give up after this many simulated minutes without progress (default 3)")
        ->transform(NumberAbove0(1e6, false));
    auto* recordOpt = cli.add_option("--record", recordPath, "Record the run (seed, input, frame times) to this file");
    auto* replayOpt = cli.add_option("--replay", replayPath, "Play a recorded run back and check its end state");
    recordOpt->excludes(replayOpt);
    bool skipStuck = false;
    cli.add_flag("--skip-stuck", skipStuck,
                 "With --autoplay: when the bot is stuck, jump to the next stage (as the debug menu does) and play on");
    double soakStats = 0.0;
    cli.add_option("--soak-stats", soakStats,
                   "Every this many seconds of game time, print resident memory and the live tweens, scheduled "
                   "calls, pooled and scene objects")
        ->transform(NumberAbove0(1e9, false));
    std::uint64_t fuzzSeed = 0;
    auto* fuzzOpt = cli.add_option("--input-fuzz", fuzzSeed,
                                   "Random taps and drags from this seed instead of a player, checking the backpack "
                                   "and the stored record at every frame (default: an hour of game time)");
    cli.add_flag("--print-saves", printSaves, "Print \"save <game s> <digest>\" before each progress save");
    std::string bakeDir;
    cli.add_option("--bake-navmeshes", bakeDir,
                   "Bake the navigation meshes of every stage's floors, as a player meets them, into this directory "
                   "and exit (the build does this; the game only reads them)")
        ->excludes(recordOpt)
        ->excludes(replayOpt)
        ->excludes(fuzzOpt);
    CLI11_PARSE(cli, argc, argv);
    if (options.headless && !options.capturePath.empty()) {
        std::fprintf(stderr,
                     "linendash: --capture needs rendered frames, which --headless does not make; leave out "
                     "--headless (without a display the frames are rendered off-screen)\n");
        return 2;
    }
    if (!options.capturePath.empty() && !*framesOpt && !*secondsOpt) {
        std::fprintf(stderr, "linendash: --capture needs --frames or --seconds to say how long it runs\n");
        return 2;
    }
    if ((stages || !reportDir.empty()) && !autoplay) {
        std::fprintf(stderr, "linendash: --stages and --report go with --autoplay\n");
        return 2;
    }
    if (skipStuck && !autoplay) {
        std::fprintf(stderr, "linendash: --skip-stuck goes with --autoplay\n");
        return 2;
    }
    if (skipStuck && !reportDir.empty()) {
        std::fprintf(stderr, "linendash: a balance report is of stages played through; leave out --skip-stuck\n");
        return 2;
    }
    if (*fuzzOpt && (autoplay || !replayPath.empty())) {
        std::fprintf(stderr, "linendash: --input-fuzz brings its own input; leave out --autoplay and --replay\n");
        return 2;
    }
    if (autoplay && !replayPath.empty()) {
        std::fprintf(stderr, "linendash: a replay brings its own input; leave out --autoplay\n");
        return 2;
    }
    std::optional<engine::ReplayFile> replayFile;
    if (!replayPath.empty()) {
        std::string why;
        replayFile = engine::ReplayFile::Load(replayPath, why);
        if (!replayFile) {
            std::fprintf(stderr, "linendash: %s\n", why.c_str());
            return 2;
        }
        options.seed = replayFile->seed;
        for (const auto& [name, text] : replayFile->start)
            if (name == "window" &&
                std::sscanf(text.c_str(), "%d %d", &options.windowWidth, &options.windowHeight) != 2) {
                std::fprintf(stderr, "linendash: the replay %s has a broken window size \"%s\"\n", replayPath.c_str(),
                             text.c_str());
                return 2;
            }
    }
    if (options.headless && !options.screenshotPath.empty()) {
        std::fprintf(stderr,
                     "linendash: --screenshot needs a rendered frame, which --headless does not make; leave out "
                     "--headless (without a display the frame is rendered off-screen)\n");
        return 2;
    }

    std::optional<game::ShotMoment> shotMoment;
    if (!shotAt.empty()) {
        shotMoment = game::ParseShotMoment(shotAt);
        if (!shotMoment) {
            std::fprintf(stderr, "linendash: --screenshot-at takes one of %s, not \"%s\"\n", game::ShotMomentNames,
                         shotAt.c_str());
            return 2;
        }
        if (options.screenshotPath.empty()) {
            std::fprintf(stderr, "linendash: --screenshot-at says when to take a --screenshot; give one\n");
            return 2;
        }
        if (*framesOpt) {
            std::fprintf(stderr,
                         "linendash: --screenshot-at ends the run itself; leave out --frames (--seconds "
                         "sets how long to wait for the moment)\n");
            return 2;
        }
    }

    if (*sizeOpt) ParseFrameSize(size, options.windowWidth, options.windowHeight);
    options.sizeGiven = *sizeOpt || *widthOpt || *heightOpt;
    if (*secondsOpt) options.seconds = seconds;
    // The bot ends the run itself: at its last clear, or when it is stuck.
    if (autoplay && !*secondsOpt && !*framesOpt) options.seconds = 1e9;
    if (*fuzzOpt && !*secondsOpt && !*framesOpt) options.seconds = 3600.0;
    if (*framesOpt) options.frames = frames;
    // The moment ends the run; the time limit, if any, is only how long it is waited for.
    double shotGiveUp = 0.0;
    if (shotMoment) {
        shotGiveUp = *secondsOpt ? seconds : 1800.0;
        options.seconds.reset();
    }
    if (*fpsOpt) options.fps = fps;
    // A screenshot is of the last frame, so it needs a last frame.
    if (!options.screenshotPath.empty() && !shotMoment && !options.frames && !options.seconds) options.frames = 1;
    options.dataDir = dataDir.empty() ? engine::App::DefaultDataDir() : std::filesystem::path(dataDir);
    options.assetsDir = assetsDir.empty() ? engine::App::DefaultAssetsDir(argv[0]) : std::filesystem::path(assetsDir);
    if (!bakeDir.empty()) {
        if (autoplay || !sceneName.empty() || options.headless || !options.screenshotPath.empty()) {
            std::fprintf(stderr, "linendash: --bake-navmeshes runs by itself; give it only --assets\n");
            return 2;
        }
        return linendash::BakeShippedNavMeshes(bakeDir, options.assetsDir);
    }

    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "linendash: cannot create the data directory %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // Two games on one save would each overwrite the other's progress; the kernel drops the lock with the
    // process, however it ends.
    std::string lockError;
    bool heldByAnother = false;
    std::optional<engine::DataDirectoryLock> lock =
        engine::DataDirectoryLock::Acquire(options.dataDir, lockError, heldByAnother);
    if (!lock) {
        std::fprintf(stderr, "linendash: %s%s\n", lockError.c_str(),
                     heldByAnother ? "; close that game first or give this one another --data-dir" : "");
        return 1;
    }

    // The sound card is tried in a child process while the start goes on, forked before anything starts a
    // thread: a fork beside another thread's work could leave the child stuck in the dynamic loader.
    engine::AudioOutputOptions audioOptions;
    // A headless run goes many times faster than real time, so its sound would be noise; and OpenAL's mixer
    // alone is a quarter of such a run's memory.
    audioOptions.silent = options.headless;
    engine::SoundCardProbe soundProbe = engine::SoundCardProbe::Start(audioOptions);
    // SDL's events (and its D-Bus connection) before the OpenGL stack's loading begins beside the start.
    std::optional<engine::EventsStart> events;
    if (!options.headless) events.emplace();

    engine::Resources::SetRoot(options.assetsDir);
    // The UI atlas takes a noticeable part of the start to draw; the next start reads it back.
    engine::UIAtlas::SetCacheDirectory(options.dataDir / "cache");
    // A floor bakes to the same mesh each time the same areas are open: a stage loaded again, or the game
    // started again on the same save, takes it from here. The last two stay in memory; up to 128 files of
    // about 10 kB each are kept for later starts. Then the meshes shipped with the game: the floors a player
    // meets, baked by this very executable when it was built, so even a first start seldom bakes.
    engine::NavMeshCache::Configure(options.dataDir / "cache", 2, 128, linendash::ShippedNavMeshDirectory());
    // A headless run draws nothing: its atlas needs the glyphs' places, not their pixels.
    engine::UIAtlas::SetKeepsPixels(!options.headless);
    // The saved texts a recording starts from, and a replay starts from again; a replay leaves the player's own
    // saves alone and plays on a store in memory.
    const std::string recordKeys[] = {game::PermanentStore::PlayerPrefsKey, game::ConfigStore::PlayerPrefsKey};
    if (replayFile) {
        auto memory = std::make_unique<engine::MemoryPrefs>();
        for (const auto& [name, text] : replayFile->start)
            if (name != "window") memory->Set(name, text);
        engine::PlayerPrefs::UseBackend(std::move(memory));
    } else {
        std::unique_ptr<engine::PrefsBackend> store = engine::SqlitePrefs::Open(options.dataDir / "prefs.sqlite");
        if (printSaves)
            store = std::make_unique<linendash::SaveDigests>(std::move(store), game::PermanentStore::PlayerPrefsKey);
        engine::PlayerPrefs::UseBackend(std::move(store));
    }
    std::unique_ptr<engine::ReplayRecorder> recorder;
    if (!recordPath.empty()) {
        engine::ReplayTexts start{{"window", fmt::format("{} {}", options.windowWidth, options.windowHeight)}};
        for (const std::string& key : recordKeys)
            if (engine::PlayerPrefs::HasKey(key)) start.emplace_back(key, engine::PlayerPrefs::GetString(key));
        std::string why;
        recorder = engine::ReplayRecorder::Open(recordPath, options.seed, start, why);
        if (!recorder) {
            std::fprintf(stderr, "linendash: %s\n", why.c_str());
            return 1;
        }
    }
    if (!battery.empty()) {
        engine::DesktopSettings desktop = engine::DesktopSettings::Load();
        desktop.batteryMode = battery == "on";
        if (!desktop.Save()) engine::Log::Warning("The battery mode could not be stored; it holds for this run only");
    }
    if (!quality.empty()) {
        engine::DesktopSettings desktop = engine::DesktopSettings::Load();
        desktop.quality = quality;
        if (!desktop.Save()) engine::Log::Warning("The quality could not be stored; it holds for this run only");
    }

    // Before anything else starts a thread or touches OpenAL: the output is chosen once per process, and without
    // a card that answers the choice goes through the environment, which must not change beside another thread.
    engine::StartupTimeline::Note("prefs opened");
    engine::AudioOutput audio = engine::OpenAudioOutput(audioOptions, &soundProbe);
    engine::Log::Info("Sound: {}", audio.description);
    engine::AudioBackend::Use(std::move(audio.backend));
    engine::StartupTimeline::Note("sound opened");
    // The window's OpenGL stack loads beside the rest of the start.
    std::optional<engine::GraphicsPreload> graphicsPreload;
    if (!options.headless) graphicsPreload.emplace(options.dataDir / "cache");

    int status = 0;
    {
        engine::App app(options);
        // Made after the engine, so it goes first: the sound manager's clips and sources go while the scene
        // and the device they live on still exist.
        game::GameContext gameContext;
        engine::InstallWindowedLoop(app);
        // The publisher's SDKs for this run; a headless run, the bot and a screenshot or capture run have nobody
        // to tap their ads away, so they close themselves.
        engine::sdk::SdkOptions sdkOptions;
        sdkOptions.dataDir = options.dataDir;
        sdkOptions.overlay = true;
        sdkOptions.ads.closeByItself =
            options.headless || autoplay || !options.screenshotPath.empty() || !options.capturePath.empty();
        engine::sdk::Sdks sdks(app.GetEngine(), sdkOptions);
        game::PublishingState::Current().SetDataDir(options.dataDir);
        if (auto settings = game::GameAnalyticsSettings::Load())
            sdks.GetAnalytics().SetSettings(settings->ForRunningPlatform());
        game::RegisterScenes(app.GetEngine());
        demo::RegisterDemoScene(app.GetEngine());
        std::optional<game::autoplay::AutoplayBot> bot;
        int clears = 0, skips = 0;
        game::autoplay::AutoplayBot::Options botOptions;
        botOptions.stages = stages;
        botOptions.stallSeconds = stallMinutes * 60.0;
        botOptions.trace = std::getenv("LINENDASH_AUTOPLAY_TRACE") != nullptr;
        // Money over time is for the report; without one, a soak of hours would only pile the samples up.
        if (reportDir.empty()) botOptions.sampleSeconds = 0.0;
        auto startBot = [&] {
            bot.emplace(app.GetEngine(), botOptions);
            bot->onStageCleared = [&clears, &app, soakStats](const game::autoplay::StageResult& r) {
                ++clears;
                std::printf("%s\n", game::autoplay::AutoplayBot::Line(r).c_str());
                // The soak's per-stage figures: taken at the clear, before the next stage is loaded.
                if (soakStats > 0.0)
                    std::printf(
                        "%s\n",
                        game::autoplay::LiveCounts::Take(app.GetEngine()).Line(engine::Time::timeAsDouble()).c_str());
                std::fflush(stdout);
            };
        };
        // What a long run watches: error lines, the live counts, and with the fuzzer the invariants.
        // Counted from the thread that builds the first scene, too.
        std::atomic<long> errorLines{0};
        engine::Log::Sink previousSink;
        previousSink = engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) ++errorLines;
            if (previousSink) previousSink(level, text);
        });
        double nextStats = 0.0;
        std::optional<game::autoplay::InputFuzzer> fuzzer;
        game::autoplay::ShopInvariants invariants;
        std::string broken;
        if (*fuzzOpt) fuzzer.emplace(app.GetInput(), fuzzSeed);
        if (autoplay) startBot();
        app.beforeFrame = [&] {
            if (bot) bot->BeforeFrame();
            if (fuzzer) fuzzer->BeforeFrame(engine::Time::timeAsDouble());
        };
        app.afterFrame = [&] {
            const double now = engine::Time::timeAsDouble();
            if (soakStats > 0.0 && now >= nextStats) {
                nextStats = now + soakStats;
                std::printf("%s\n", game::autoplay::LiveCounts::Take(app.GetEngine()).Line(now).c_str());
                std::fflush(stdout);
            }
            if (fuzzer) {
                broken = invariants.Check(app.GetEngine().GetScene());
                if (!broken.empty() || errorLines > 0) app.RequestQuit();
            }
            if (!bot || !bot->Done()) return;
            if (skipStuck && !bot->Failure().empty()) {
                ++skips;
                std::printf("stage %d: skipped, %s\n", game::PermanentStore::Instance().stageIndex + 1,
                            bot->Failure().c_str());
                std::fflush(stdout);
                game::autoplay::JumpToNextStage();
                if (stages > 0) botOptions.stages = stages - clears;
                startBot();
                return;
            }
            app.RequestQuit();
        };
        std::optional<game::ShotMomentWatch> shotWatch;
        bool shotGaveUp = false;
        if (shotMoment) {
            shotWatch.emplace(*shotMoment);
            // The bot would tap the clear panel away at once: from the moment on it keeps its hands off.
            if (auto botBefore = app.beforeFrame; botBefore && *shotMoment == game::ShotMoment::Clear)
                app.beforeFrame = [&, botBefore] {
                    if (!shotWatch->Seen()) botBefore();
                };
            auto botAfter = app.afterFrame;
            app.afterFrame = [&, botAfter] {
                if (botAfter) botAfter();
                if (shotWatch->Seen() || app.QuitRequested()) return;
                if (engine::Scene* scene = engine::Scene::Current(); scene && shotWatch->Update(*scene)) {
                    const long after = std::lround(shotDelay / options.headlessStep);
                    app.StopAfterFrame(engine::Time::frameCount() + std::max(after, 1L));
                    engine::Log::Info("The moment \"{}\" came at {:.1f} s of play", shotAt,
                                      engine::Time::timeAsDouble());
                } else if (engine::Time::timeAsDouble() >= shotGiveUp) {
                    shotGaveUp = true;
                    app.RequestQuit();
                }
            };
        }
        if (recorder) app.Record(recorder.get());
        std::optional<engine::ReplayPlayer> player;
        if (replayFile) {
            player.emplace(std::move(*replayFile));
            app.Replay(&*player);
        }
        try {
            const std::string first = sceneName.empty() ? game::FirstSceneName() : sceneName;
            if (tour) app.GetInput().Play(Tour());
            // With a window, built while the window opens.
            app.startScene = [&] {
                const bool loaded = app.GetEngine().Scenes().LoadNow(first);
                engine::StartupTimeline::Note("scene built");
                // Nobody walks in the first frame, so a window shows it before the floor is baked. Not in a run
                // that is recorded or replayed: its frames must be those of the same run without a window.
                if (loaded && !options.headless && !recorder && !app.Replaying())
                    if (engine::NavMeshSurface* surface = engine::NavMeshSurface::Find()) surface->HoldBake(1);
                return loaded;
            };
            status = app.Run();
            if (options.stats) {
                // Where this run's floors came from: baked now, shipped with the game, or kept from before.
                const engine::NavMeshCache::Counts mesh = engine::NavMeshCache::GetCounts();
                std::printf("navmeshes: baked=%d shipped=%d kept=%d damaged=%d\n", mesh.misses, mesh.shippedHits,
                            mesh.fileHits + mesh.memoryHits, mesh.damaged);
                std::fflush(stdout);
            }
        } catch (const engine::FatalError& e) {
            std::fprintf(stderr, "linendash: cannot go on: %s\n", e.what());
            status = 2;
        }
        if (shotGaveUp) {
            std::fprintf(stderr, "linendash: the moment \"%s\" did not come in %g s of play; no screenshot\n",
                         shotAt.c_str(), shotGiveUp);
            status = 3;
        }
        const std::string endRecord = engine::PlayerPrefs::GetString(game::PermanentStore::PlayerPrefsKey);
        if (recorder && !recorder->Finish({{game::PermanentStore::PlayerPrefsKey, endRecord}})) {
            std::fprintf(stderr, "linendash: the recording %s could not be written in full\n", recordPath.c_str());
            if (status == 0) status = 1;
        }
        if (player && status == 0) {
            const std::string* expected = player->File().End(game::PermanentStore::PlayerPrefsKey);
            if (!player->Finished()) {
                std::fprintf(stderr, "linendash: the replay stopped after %ld of its %zu frames\n",
                             player->FramesPlayed(), player->File().frames.size());
                status = 3;
            } else if (!expected) {
                std::fprintf(stderr, "linendash: the replay %s holds no end record to compare with\n",
                             replayPath.c_str());
                status = 3;
            } else if (*expected != endRecord) {
                std::fprintf(stderr,
                             "linendash: the replay ended in another state than the recording (the progress records "
                             "differ)\n  recorded: %s\n  replayed: %s\n",
                             expected->c_str(), endRecord.c_str());
                status = 3;
            } else {
                std::printf("replay: %ld frames, the progress record matches the recording\n", player->FramesPlayed());
            }
        }
        engine::Log::SetSink(previousSink);
        if (fuzzer && status == 0) {
            if (!broken.empty()) {
                std::fprintf(stderr, "linendash: input fuzz (seed %llu) at %.2f s of game time: %s\n",
                             static_cast<unsigned long long>(fuzzSeed), engine::Time::timeAsDouble(), broken.c_str());
                status = 4;
            } else if (errorLines > 0) {
                std::fprintf(stderr, "linendash: input fuzz (seed %llu): %ld error lines, the first at %.2f s\n",
                             static_cast<unsigned long long>(fuzzSeed), errorLines.load(),
                             engine::Time::timeAsDouble());
                status = 4;
            } else {
                std::printf(
                    "input fuzz: seed %llu, %.0f s of game time, %ld taps, %ld drags, %ld stored records "
                    "checked, no fault\n",
                    static_cast<unsigned long long>(fuzzSeed), engine::Time::timeAsDouble(), fuzzer->Taps(),
                    fuzzer->Drags(), invariants.RecordsChecked());
            }
        }
        if (skipStuck && bot) std::printf("autoplay: %d clears, %d stages skipped\n", clears, skips);
        if (bot && status == 0) {
            if (!reportDir.empty()) {
                game::autoplay::BalanceReport report{bot->Results(), bot->Money(), bot->Failure()};
                std::string why;
                if (!report.Write(reportDir, why)) {
                    std::fprintf(stderr, "linendash: %s\n", why.c_str());
                    status = 1;
                } else {
                    std::printf("report: %s/report.md\n", reportDir.c_str());
                }
            }
            if (!bot->Failure().empty()) {
                std::fprintf(stderr, "linendash: autoplay gave up: %s\n", bot->Failure().c_str());
                status = 3;
            } else if (stages > 0 && clears < stages) {
                std::fprintf(stderr, "linendash: autoplay cleared %d of %d stages before the run ended (%s)\n", clears,
                             stages, bot->Doing().c_str());
                status = 3;
            }
        }
    }
    engine::AudioBackend::Use(nullptr);
    // Whatever was saved is in the database already; the checkpoint folds the log into it before closing.
    engine::PlayerPrefs::Flush();
    engine::PlayerPrefs::UseBackend(nullptr);
    return status;
}
