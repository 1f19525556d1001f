// The engine context: owns the scene, scene manager, scheduler, tweens, time, input, physics world, UI
// system, screen and render figures, and runs one frame in the documented order. Making one makes it the
// current context (engine/core/EngineContext.h); the one before comes back when it goes, so a fresh engine
// is a fresh engine state and nothing needs resetting.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"

namespace engine {

// The one kind of engine context there is, so the current context is always an Engine.
class Engine final : public EngineContext {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // The current engine context, or nullptr.
    static Engine* Current() { return static_cast<Engine*>(EngineContext::Current()); }

    Scene& GetScene() { return _scene; }
    SceneManager& Scenes() { return _scenes; }
    Scheduler& GetScheduler() { return _scheduler; }
    TweenManager& Tweening() { return _tweens; }
    // Sampled at the start of every frame; the platform or an InputScript feeds it.
    Input& GetInput() { return _input; }
    // Stepped in every fixed step.
    PhysicsWorld& Physics() { return _physics; }
    // Sees no pointer until a run of the app (or a test) gives it a source.
    UISystem& UI() { return _ui; }

    // Systems are called in the order added, after the engine's own input, UI and physics; the engine
    // does not own them.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    // One frame of `unscaledDelta` seconds.
    void Frame(float unscaledDelta);
    // Runs `frames` frames of `step` seconds each (headless runs and tests).
    void Run(int frames, float step = 1.0f / 60.0f);
    void SendApplicationPause(bool paused);
    bool IsRendering() const { return _rendering; }
    void SetRendering(bool rendering) { _rendering = rendering; }

    // A frame never runs more fixed steps than this; time beyond it is dropped (a stall is not replayed).
    static constexpr int MaxFixedStepsPerFrame = 8;

private:
    // Declared in the order they may need each other while they are made and torn down.
    TimeState _time;
    ScreenState _screen;
    RenderStats _renderStats;
    Scene _scene;
    SceneManager _scenes;
    Scheduler _scheduler;
    TweenManager _tweens;
    Input _input;
    UISystem _ui;
    PhysicsWorld _physics;
    std::vector<EngineSystem*> _systems;
    double _fixedAccumulator = 0.0;
    bool _rendering = false;
    bool _loadStartsPending = false;  // a scene was loaded and its components' starts have not run yet
};

}  // namespace engine
