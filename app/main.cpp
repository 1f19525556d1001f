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
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/runtime/App.h"
#include "engine/storage/DataDirectoryLock.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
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
    std::string dataDir, assetsDir, sceneName, battery;
    cli.add_flag("--headless", options.headless, "Run without a window (tests, CI, benchmarks)");
    // Checked as text first: CLI11's own range checks accept "nan" and answer "1e999" with a 309-digit limit.
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many seconds of game time")
                           ->transform(NumberAbove0(1e9, false));
    auto* framesOpt =
        cli.add_option("--frames", frames, "Stop after this many frames")->transform(NumberAbove0(1e12, true));
    cli.add_option("--seed", options.seed, "Seed for every random draw");
    cli.add_option("--data-dir", dataDir, "Where saves live (default: $XDG_DATA_HOME/linendash)");
    cli.add_option("--assets", assetsDir, "Asset root (overrides $LINENDASH_ASSETS and the installed assets)");
    cli.add_option("--screenshot", options.screenshotPath, "Windowed: write a PNG of the last frame and quit");
    cli.add_option("--width", options.windowWidth, "Window width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", options.windowHeight, "Window height in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--scene", sceneName,
                   std::string("Start in this scene instead of the game's (\"") + demo::DemoSceneName() +
                       "\" shows the renderer's demo)");
    auto* fpsOpt = cli.add_option("--fps", fps, "Windowed: at most this many frames a second (0 = uncapped)")
                       ->check(CLI::NonNegativeNumber);
    cli.add_option("--battery-mode", battery, "Windowed: on draws 30 frames a second instead of 60; remembered")
        ->check(CLI::IsMember({"on", "off"}));
    cli.add_flag("--stats", options.stats, "At exit, print frames, wall seconds, frames a second and CPU seconds");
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

    // Before anything else starts a thread or touches OpenAL: the output is chosen once per process.
    engine::AudioOutput audio = engine::OpenAudioOutput();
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
