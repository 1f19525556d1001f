/*
 * Runs Dear ImGui on top of the game's window and offers thin widget wrappers for the panels to
 * draw with. Opening it creates the toolkit context, starts the SDL and OpenGL backends, then
 * hooks into the window's event filter and the renderer's overlay list. From then on events arrive
 * through the filter and drawing through the overlay callback. The widgets share the toolkit's
 * global context, so they need no overlay object and do nothing while no context exists.
 */
#include "engine/platform/DebugOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/DebugPanel.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

std::unique_ptr<DebugOverlay> DebugOverlay::Open(Window& window, GlRenderer& renderer) {
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<DebugOverlay> overlay(new DebugOverlay(window, renderer));
    // The failed constructor has already undone its own work, and the destructor does nothing
    // while _started is false, so nothing is shut down twice.
    if (!overlay->_started) return nullptr;
    return overlay;
}

DebugOverlay::DebugOverlay(Window& window, GlRenderer& renderer) : _window(window), _renderer(renderer) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panels place themselves; nothing to remember between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    auto* sdlWindow = static_cast<SDL_Window*>(window.SdlWindow());
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, window.GlContext())) {
        Log::Warning("The debug panels cannot start: the toolkit does not take this window");
        ImGui::DestroyContext();
        return;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Warning("The debug panels cannot start: the toolkit does not take this OpenGL context");
        // The SDL backend is already running here and must stop before the context it lives in is
        // destroyed.
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return;
    }
    // Sized for a finger on a phone-shaped window: the toolkit's own sizes are for a desktop mouse.
    int w = 1, h = 1;
    window.WindowSize(w, h);
    // The shorter side decides: 720x1280 gives 720 / 360 = 2, a side of 300 is held at 1, and 1440
    // would give 4 but is capped at 3.
    const float scale = std::clamp(static_cast<float>(std::min(w, h)) / 360.0f, 1.0f, 3.0f);
    ImGui::GetStyle().ScaleAllSizes(scale);
    io.FontGlobalScale = scale;
    _started = true;
    // Both callbacks capture this, so they must be gone before the overlay is, and the window and
    // renderer must outlive it.
    window.eventFilter = [this](const void* e) { return HandleEvent(e); };
    renderer.glOverlays.push_back([this] { Draw(); });
}

DebugOverlay::~DebugOverlay() {
    if (!_started) return;
    _window.eventFilter = nullptr;
    _renderer.glOverlays.clear();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// True keeps the event from the game. The toolkit sees every event first, and WantCaptureMouse
// reflects its latest frame, not this event.
bool DebugOverlay::HandleEvent(const void* sdlEvent) {
    const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
    ImGui_ImplSDL2_ProcessEvent(&e);
    // Releases always reach the game, so a drag that ends over a panel does not leave its finger down.
    const bool press = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
    return press && ImGui::GetIO().WantCaptureMouse;
}

void DebugOverlay::Draw() {
    // The backends go first: they supply the display size, timing and input that ImGui::NewFrame
    // reads. Panels may only add widgets between NewFrame and Render.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The scene's list of panels may change while it is walked: a panel may switch another on or off.
    if (EngineContext* context = EngineContext::Current(); context && context->scene)
        for (DebugPanel* panel : context->scene->Active<DebugPanel>())
            if (panel->IsActiveAndEnabled()) panel->OnDebugGui();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// --- Widgets: nothing without a toolkit frame

namespace DebugGui {

bool Active() {
    return ImGui::GetCurrentContext() != nullptr;
}

// The anchor is a fraction of the display, the pivot a fraction of the window. On 800x600, (1, 0)
// for both puts the window's top right corner at (800, 0). ImGui wants End() after each Begin(),
// even one that returned false.
bool Begin(const char* title, Vector2 anchor, Vector2 pivot, bool titleBar) {
    if (!Active()) return false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * anchor.x, display.y * anchor.y), ImGuiCond_Always,
                            ImVec2(pivot.x, pivot.y));
    ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings;
    if (!titleBar) flags |= ImGuiWindowFlags_NoTitleBar;
    return ImGui::Begin(title, nullptr, flags);
}

void End() {
    if (Active()) ImGui::End();
}

bool Button(const char* label) {
    return Active() && ImGui::Button(label);
}

bool SliderFloat(const char* label, float& value, float minValue, float maxValue, const char* format) {
    return Active() && ImGui::SliderFloat(label, &value, minValue, maxValue, format);
}

bool Checkbox(const char* label, bool& value) {
    return Active() && ImGui::Checkbox(label, &value);
}

bool Combo(const char* label, int& selected, const std::vector<std::string>& items) {
    if (!Active()) return false;
    // ImGui takes a plain function pointer, so the lambda captures nothing and gets the list
    // through data. The const_cast only fits that signature; the callback reads the list as const.
    return ImGui::Combo(
        label, &selected,
        [](void* data, int index, const char** out) {
            const auto& list = *static_cast<const std::vector<std::string>*>(data);
            if (index < 0 || index >= static_cast<int>(list.size())) return false;
            *out = list[static_cast<std::size_t>(index)].c_str();
            return true;
        },
        const_cast<std::vector<std::string>*>(&items), static_cast<int>(items.size()));
}

void Text(std::string_view text) {
    // A string_view need not end in a null, so the end is passed too. Unformatted also means a %
    // in the text is shown as it is.
    if (Active()) ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void Separator() {
    if (Active()) ImGui::Separator();
}

void SameLine() {
    if (Active()) ImGui::SameLine();
}

}  // namespace DebugGui

}  // namespace engine
