// The systems every run adds to the engine, headless or windowed: the UI fed from Input and a renderer.
#pragma once

#include <cstddef>

#include "engine/runtime/InputPointerSource.h"
#include "engine/ui/UISystem.h"

namespace engine {

class Engine;
class SceneRenderer;

// Joins `renderer` (GL in a window, null headless) to `engine` for its lifetime and gives the engine's UI
// the pointer, the UI drawn as the renderer's first overlay. The camera is not among them: a scene that wants one
// driven brings its brain (the shop's camera rig does), so a window and a headless run move every camera the same way.
class LoopSystems {
public:
    LoopSystems(Engine& engine, SceneRenderer& renderer);
    ~LoopSystems();
    LoopSystems(const LoopSystems&) = delete;
    LoopSystems& operator=(const LoopSystems&) = delete;

    UISystem& Ui() { return _ui; }

private:
    Engine& _engine;
    SceneRenderer& _renderer;
    UISystem& _ui;
    InputPointerSource _pointer;
    std::size_t _overlay = 0;
    bool _wasRendering = false;
};

}  // namespace engine
