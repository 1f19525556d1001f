// The frame order, written here once:
//
//   1. systems' BeginFrame            (input sampling)
//   2. Start of components that became active since the last frame
//   3. fixed steps due (Δ = Time::fixedDeltaTime, at most MaxFixedStepsPerFrame):
//        FixedUpdate → systems' FixedStep (physics step, then trigger callbacks)
//   4. Update
//   5. scheduler: delayed calls, routines, invokes
//   6. tweens
//   7. LateUpdate
//   8. systems' AfterLateUpdate       (camera brain)
//   9. systems' Render                (windowed only)
//  10. deferred destruction, then a scene load requested during the frame
//  11. the preferences changed during the frame, committed in one transaction
#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Heap.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"

namespace engine {

Engine::Engine()
    : EngineContext(
          Pieces{&_scene, &_scenes, &_scheduler, &_tweens, &_time, &_input, &_physics, &_ui, &_screen, &_renderStats}),
      _scenes(_scene) {
    _systems.reserve(16);
    _systems.push_back(&_input);
    _systems.push_back(&_ui);  // after the input it reads
    _systems.push_back(&_physics);
    _scenes.beforeLoad = [this] {
        for (EngineSystem* s : _systems) s->OnSceneUnload();
        _tweens.Clear();
        // A retry timer on an object kept across loads (the publisher's) must outlive a stage change.
        _scheduler.ClearExceptSurvivors();
    };
    // The old scene is gone and the new one built: the pages the old one held would otherwise stay with the
    // process, and a later stage that needs less would never give them back.
    _scenes.afterLoad = [this] {
        heap::ReturnFreedPages();
        _loadStartsPending = true;
    };
}

Engine::~Engine() {
    _scene.DestroyAll();
    _tweens.Clear();
    _scheduler.Clear();
}

void Engine::AddSystem(EngineSystem& system) {
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end()) _systems.push_back(&system);
}
void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(_systems, &system);
}

void Engine::Frame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    for (EngineSystem* s : _systems) s->BeginFrame();
    _scene.RunStarts();
    // What the new scene's first starts needed only once goes back, and the pages with it (a load from inside
    // a Start leaves starts waiting: then at a later frame).
    if (_loadStartsPending && _scene.ReleaseSpareRoom()) {
        _loadStartsPending = false;
        heap::ReturnFreedPages();
    }

    _fixedAccumulator += static_cast<double>(Time::deltaTime());
    const double step = static_cast<double>(Time::fixedDeltaTime());
    int steps = 0;
    while (_fixedAccumulator + 1e-9 >= step && steps < MaxFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        Time::BeginFixedStep();
        _scene.RunFixedUpdate();
        for (EngineSystem* s : _systems) s->FixedStep(Time::fixedDeltaTime());
        Time::EndFixedStep();
    }
    if (steps == MaxFixedStepsPerFrame) _fixedAccumulator = std::min(_fixedAccumulator, step);

    _scene.RunStarts();
    _scene.RunUpdate();
    _scheduler.Run();
    _tweens.Update(Time::deltaTime(), Time::unscaledDeltaTime());
    _scene.RunLateUpdate();
    for (EngineSystem* s : _systems) s->AfterLateUpdate();
    // Streamed music is fed on the thread everything else plays sound from, so no lock is needed.
    if (AudioBackend::Available()) AudioBackend::Current().Update();
    if (_rendering)
        for (EngineSystem* s : _systems) s->Render();
    _scene.FlushDestroyed();
    _scenes.ProcessPendingLoad();
    // One commit a frame however many keys changed: a kill loses at most this frame's changes.
    PlayerPrefs::Commit();
}

void Engine::Run(int frames, float step) {
    for (int i = 0; i < frames; ++i) Frame(step);
}

void Engine::SendApplicationPause(bool paused) {
    _scene.SendApplicationPause(paused);
    // A pause may be the last thing a phone lets the game do: what it saved there is made durable at once.
    if (paused) PlayerPrefs::Flush();
}

}  // namespace engine
