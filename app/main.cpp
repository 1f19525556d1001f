// linendash: the game's executable. Windowed by default; --headless runs the same loop without a window.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/DemoScene.h"
#include "app/SaveDigests.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/runtime/App.h"
#include "engine/storage/DataDirectoryLock.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
#include "engine/ui/UIAtlas.h"
#include "game/GameSetup.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/BalanceReport.h"
#include "game/core/GameContext.h"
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
                   "Windowed: low (no multisampling, 1024 shadows), medium (2x, 1024; the default) or high (4x, "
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
    cli.add_flag("--print-saves", printSaves, "Print \"save <game s> <digest>\" before each progress save");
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

    if (*sizeOpt) ParseFrameSize(size, options.windowWidth, options.windowHeight);
    options.sizeGiven = *sizeOpt || *widthOpt || *heightOpt;
    if (*secondsOpt) options.seconds = seconds;
    // The bot ends the run itself: at its last clear, or when it is stuck.
    if (autoplay && !*secondsOpt && !*framesOpt) options.seconds = 1e9;
    if (*framesOpt) options.frames = frames;
    if (*fpsOpt) options.fps = fps;
    // A screenshot is of the last frame, so it needs a last frame.
    if (!options.screenshotPath.empty() && !options.frames && !options.seconds) options.frames = 1;
    options.dataDir = dataDir.empty() ? engine::App::DefaultDataDir() : std::filesystem::path(dataDir);
    options.assetsDir = assetsDir.empty() ? engine::App::DefaultAssetsDir(argv[0]) : std::filesystem::path(assetsDir);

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

    engine::Resources::SetRoot(options.assetsDir);
    // The UI atlas takes a noticeable part of the start to draw; the next start reads it back.
    engine::UIAtlas::SetCacheDirectory(options.dataDir / "cache");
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

    // Before anything else starts a thread or touches OpenAL: the output is chosen once per process.
    // A headless run goes many times faster than real time, so its sound would be noise; and OpenAL's mixer
    // alone is a quarter of such a run's memory.
    engine::AudioOutputOptions audioOptions;
    audioOptions.silent = options.headless;
    engine::AudioOutput audio = engine::OpenAudioOutput(audioOptions);
    engine::Log::Info("Sound: {}", audio.description);
    engine::AudioBackend::Use(std::move(audio.backend));

    int status = 0;
    {
        engine::App app(options);
        // Made after the engine, so it goes first: the sound manager's clips and sources go while the scene
        // and the device they live on still exist.
        game::GameContext gameContext;
        engine::InstallWindowedLoop(app);
        // The publisher's SDKs for this run; a headless run has nobody to tap its ads away, so they close themselves.
        engine::sdk::SdkOptions sdkOptions;
        sdkOptions.dataDir = options.dataDir;
        sdkOptions.overlay = true;
        sdkOptions.ads.closeByItself = options.headless;
        engine::sdk::Sdks sdks(app.GetEngine(), sdkOptions);
        game::PublishingState::Current().SetDataDir(options.dataDir);
        if (auto settings = game::GameAnalyticsSettings::Load())
            sdks.GetAnalytics().SetSettings(settings->ForRunningPlatform());
        game::RegisterScenes(app.GetEngine());
        demo::RegisterDemoScene(app.GetEngine());
        std::optional<game::autoplay::AutoplayBot> bot;
        if (autoplay) {
            game::autoplay::AutoplayBot::Options botOptions;
            botOptions.stages = stages;
            botOptions.stallSeconds = stallMinutes * 60.0;
            botOptions.trace = std::getenv("LINENDASH_AUTOPLAY_TRACE") != nullptr;
            bot.emplace(app.GetEngine(), botOptions);
            bot->onStageCleared = [](const game::autoplay::StageResult& r) {
                std::printf("%s\n", game::autoplay::AutoplayBot::Line(r).c_str());
                std::fflush(stdout);
            };
            app.beforeFrame = [&] { bot->BeforeFrame(); };
            app.afterFrame = [&] {
                if (bot->Done()) app.RequestQuit();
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
            status = app.GetEngine().Scenes().LoadNow(first) ? app.Run() : 1;
        } catch (const engine::FatalError& e) {
            std::fprintf(stderr, "linendash: cannot go on: %s\n", e.what());
            status = 2;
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
            } else if (stages > 0 && static_cast<int>(bot->Results().size()) < stages) {
                std::fprintf(stderr, "linendash: autoplay cleared %zu of %d stages before the run ended (%s)\n",
                             bot->Results().size(), stages, bot->Doing().c_str());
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
