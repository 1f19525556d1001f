/*
 * Hooks the UI and a renderer into the engine on construction and unhooks them on destruction,
 * putting the earlier rendering flag back.
 */
#include "engine/runtime/LoopSystems.h"

#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

LoopSystems::LoopSystems(Engine& engine, SceneRenderer& renderer)
    : _engine(engine), _renderer(renderer), _ui(engine.UI()) {
    _ui.SetPointerSource(&_pointer);
    // The destructor finds the overlay by this index, which holds only while nothing before it is
    // erased.
    _overlay = renderer.overlays.size();
    renderer.overlays.push_back([this](Batch2D& batch) {
        if (Scene* scene = Scene::Current()) _ui.Draw(*scene, batch);
    });
    engine.AddSystem(renderer);
    // Engine::Frame calls Render on its systems only while this flag is set.
    _wasRendering = engine.IsRendering();
    engine.SetRendering(true);
}

LoopSystems::~LoopSystems() {
    _engine.SetRendering(_wasRendering);
    _engine.RemoveSystem(_renderer);
    _ui.SetPointerSource(nullptr);
    // The overlay draws through this object; the renderer may outlive it.
    if (_overlay < _renderer.overlays.size())
        _renderer.overlays.erase(_renderer.overlays.begin() + static_cast<std::ptrdiff_t>(_overlay));
}

}  // namespace engine
