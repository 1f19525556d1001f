#include "engine/platform/WindowedLoop.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <thread>

#include "engine/core/Build.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/StartupTimeline.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugOverlay.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowGeometry.h"
#include "engine/render/ApngWriter.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/App.h"
#include "engine/runtime/FramePacer.h"
#include "engine/runtime/LoopSystems.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

namespace {

// Behind other windows or minimised the game still runs (it is paused, and saves), just slowly.
constexpr double BackgroundFramesPerSecond = 10.0;

void Pace(FramePacer& pacer) {
    const double wait = pacer.Wait(Time::realtimeSinceStartup());
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    pacer.FrameBegins(Time::realtimeSinceStartup());
}

}  // namespace

void InstallWindowedLoop(App& app) {
    app.windowedLoop = [](App& a) { return RunWindowed(a); };
}

int RunWindowed(App& app) {
    const AppOptions& options = app.Options();
    // A capture is a run of screenshots: the same fixed steps, the same size, no display needed.
    const bool capture = !options.capturePath.empty();
    const bool screenshot = !options.screenshotPath.empty() || capture;
    const bool stillOnly = screenshot && !capture;
    // Screenshots run as fast as they can, like headless runs; a player's window keeps to its cap.
    const DesktopSettings desktop = DesktopSettings::Load();
    const int cap = screenshot ? 0 : desktop.FrameCap(options.fps);
    WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.vsync = cap > 0;
    // A screenshot is of the size asked for (the layout's by default), whatever window the desktop allows.
    wo.sizeGiven = options.sizeGiven || screenshot;
    if (!wo.sizeGiven)
        if (auto kept = WindowGeometry::Load()) wo.kept = kept->rect;
    // A screenshot needs no screen: without a display the off-screen driver still renders one.
    wo.allowOffscreen = screenshot;
    // The UI atlas drawn for the first scene is kept for the next start once the first frame is shown.
    UIAtlas::SetCacheWritesLater(true);
    struct WritesAtOnceAgain {
        ~WritesAtOnceAgain() { UIAtlas::SetCacheWritesLater(false); }
    } writesAtOnceAgain;
    // The stored settings are read; from here until the scene is waited for, this thread only opens the window
    // and its renderer, and the scene is built meanwhile.
    app.BeginStartScene();
    std::string error;
    std::unique_ptr<Window> window = Window::Open(wo, &error);
    GlRenderer renderer;
    renderer.samples = desktop.MsaaSamples();
    renderer.shadowMapSize = desktop.ShadowMapSize();
    // A player's first frame comes sooner without shadows, which follow a frame later; a screenshot or capture
    // is of frames as they always look.
    if (!screenshot) renderer.shadowlessFrames = 1;
    if (window && !renderer.Initialise(&error)) window.reset();
    StartupTimeline::Note("renderer ready");
    const bool built = app.FinishStartScene();
    if (!built) return 1;
    if (!window) {
        if (screenshot) {
            Log::Error("No screenshot can be taken: {}", error);
            return 1;
        }
        Log::Warning("No window could be opened ({}); running headless", error);
        return app.RunHeadless();
    }
    Log::Info("Rendering with {} ({} video)", window->Renderer(), window->VideoDriver());
    if (!screenshot) {
        if (cap > 0)
            Log::Info("Frames are capped at {} a second", cap);
        else
            Log::Info("Frames are not capped");
    }

    Engine& engine = app.GetEngine();
    Input& input = app.GetInput();
    {
        int ww = 1, wh = 1;
        window->WindowSize(ww, wh);
        input.SetScreenSize({static_cast<float>(ww), static_cast<float>(wh)});
    }
    // The shared part: the same systems a headless run has, this time with the GL renderer.
    std::optional<LoopSystems> systems(std::in_place, engine, renderer);
    float fps = 0.0f;
    std::unique_ptr<DebugOverlay> debugOverlay;
    if constexpr (DevelopmentBuild) debugOverlay = DebugOverlay::Open(*window, renderer);
    // The developer's line is for the live window; a screenshot shows the game as a player sees it.
    if (DevelopmentBuild && !screenshot) {
        renderer.overlays.push_back([&](Batch2D& batch) {
            const RenderStats& s = RenderStats::Last();
            const std::string line = fmt::format("draw calls {} (scene {}, shadow {}, ui {})  {:.0f} fps", s.drawCalls,
                                                 s.sceneBatches, s.shadowBatches, s.uiBatches, fps);
            const float size = std::max(14.0f, static_cast<float>(renderer.ViewportHeight()) / 64.0f);
            const Vector2 at(8.0f, static_cast<float>(renderer.ViewportHeight()) - 6.0f);
            AppendPlainText(batch, line, at + Vector2(1.5f, -1.5f), size, {0.0f, 0.0f, 0.0f, 0.6f});
            AppendPlainText(batch, line, at, size, {1.0f, 1.0f, 1.0f, 0.95f});
        });
    }

    int status = 0;
    std::optional<ApngWriter> animation;
    // Shown at the rate they were taken, so the capture plays in game time.
    if (capture)
        animation.emplace(options.windowWidth, options.windowHeight,
                          static_cast<int>(std::lround(options.captureEvery * options.headlessStep * 1000.0f)), 1000);
    // A replay's frames bring their own input and Δt; the window only shows them (paced on the real clock).
    if (app.Replaying()) app.ActiveReplay()->Attach(input, false);
    FramePacer pacer(cap);
    bool firstShown = false;
    double last = Time::realtimeSinceStartup();
    while (!app.QuitRequested() && !app.LimitReached()) {
        // Waiting before the poll, not after it, keeps the input a frame acts on as fresh as it can be.
        pacer.SetTarget(!screenshot && window->Paused() ? BackgroundFramesPerSecond : cap);
        Pace(pacer);
        const Window::Events events = window->Poll(&input);
        if (events.quit) break;
        if (events.pauseChanged) {
            engine.SendApplicationPause(window->Paused());
            if (window->Paused())
                Log::Info("In the background: {} frames a second", BackgroundFramesPerSecond);
            else
                Log::Info("Back in front");
        }
        if (window->Minimised() && !screenshot) {
            // Nothing to draw into: no frame runs until the window is back.
            last = Time::realtimeSinceStartup();
            continue;
        }
        int dw = 1, dh = 1;
        window->DrawableSize(dw, dh);
        int w = dw, h = dh;
        if (screenshot) {
            w = options.windowWidth;
            h = options.windowHeight;
        }
        Screen::SetSize(w, h);
        Screen::SetDpi(window->Dpi());
        renderer.SetViewport(w, h);

        const double now = Time::realtimeSinceStartup();
        // Screenshots step like headless runs, so the same frame count shows the same picture.
        const double real = now - last;
        float dt = screenshot ? options.headlessStep : static_cast<float>(std::clamp(real, 0.0, 0.1));
        last = now;
        if (real > 1e-6) fps += (static_cast<float>(1.0 / real) - fps) * 0.1f;
        // A single screenshot only needs its own frame drawn (and the one before, so nothing drawn once
        // per two frames is missing); the frames that lead up to it are played, not drawn.
        renderer.drawFrames = !stillOnly || app.LimitWithin(2, options.headlessStep);
        if (!app.StepFrame(dt)) break;
        if (!firstShown && renderer.drawFrames) StartupTimeline::Note("frame stepped");
        if (renderer.drawFrames) renderer.Present(dw, dh);
        if (!firstShown && renderer.drawFrames) StartupTimeline::Note("drawn");
        if (animation && Time::frameCount() % options.captureEvery == 0) {
            std::vector<std::uint8_t> pixels;
            int pw = 0, ph = 0;
            std::string why;
            if (!renderer.ReadPixels(pixels, pw, ph)) {
                Log::Error("Frame {} could not be read back for the capture", Time::frameCount());
                status = 1;
                break;
            }
            // The frame's alpha is whatever the blending left; a capture is an opaque picture.
            for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
            if (!animation->AddFrame(pixels, &why)) {
                Log::Error("Frame {} could not be captured: {}", Time::frameCount(), why);
                status = 1;
                break;
            }
        }
        if (!options.screenshotPath.empty() && app.LimitReached()) {
            std::vector<std::uint8_t> pixels;
            int pw = 0, ph = 0;
            std::string why;
            if (!renderer.ReadPixels(pixels, pw, ph)) {
                Log::Error("The frame could not be read back for the screenshot");
                status = 1;
            } else if (!WritePng(options.screenshotPath, pw, ph, pixels, &why)) {
                Log::Error("The screenshot could not be written to {}: {}", options.screenshotPath, why);
                status = 1;
            } else {
                Log::Info("Screenshot of frame {} written to {}", Time::frameCount(), options.screenshotPath);
            }
        }
        window->SwapBuffers();
        if (!firstShown && renderer.drawFrames) {
            firstShown = true;
            StartupTimeline::Note("swapped");
            // The start-up benchmark (bench/first_frame.py) waits for this line.
            Log::Info("First frame presented {:.0f} ms after the engine started",
                      Time::realtimeSinceStartup() * 1000.0);
            Log::Info("Start-up, ms: {}", StartupTimeline::Process().Finish());
        }
        // The UI atlas is drawn from the GPU's copy; its pixels in memory come back when it is drawn again finer.
        // Kept for the next start first, now that the frame is shown.
        if (Texture2D& atlas = UIAtlas::Shared().Texture(); !atlas.Pixels().empty() && renderer.Holds(atlas)) {
            UIAtlas::Shared().WritePendingCache();
            atlas.ReleasePixels();
        }
    }
    // Leaving is a pause as far as the game is concerned: it saves there, before anything is torn down.
    engine.SendApplicationPause(true);
    // The next run opens where this one was left; a screenshot's window is not the player's.
    if (!screenshot && !options.sizeGiven && !WindowGeometry{window->Geometry()}.Save())
        Log::Warning("The window's place could not be stored");
    if (!PlayerPrefs::Flush()) Log::Warning("The preferences could not be flushed on exit");
    if (animation && status == 0) {
        std::string why;
        if (!animation->Finish(options.capturePath, &why)) {
            Log::Error("The capture could not be written to {}: {}", options.capturePath, why);
            status = 1;
        } else {
            Log::Info("Capture of {} frames written to {}", animation->FrameCount(), options.capturePath);
        }
    }
    if (screenshot && !app.LimitReached()) {
        Log::Error("The window was closed before frame {}; no screenshot was written", options.frames.value_or(1));
        status = 1;
    }
    if (app.Replaying()) app.ActiveReplay()->Detach();
    debugOverlay.reset();
    systems.reset();
    renderer.Shutdown();
    // The next renderer in this process (a test's second window) uploads the atlas from memory again.
    UIAtlas::Shared().EnsurePixels();
    return status;
}

}  // namespace engine
