// The engine context: owns the scene, scheduler, tweens and systems, and runs one frame in the documented order.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/EngineSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine* Current();

    Scene& GetScene() { return _scene; }
    SceneManager& Scenes() { return _scenes; }
    Scheduler& GetScheduler() { return _scheduler; }
    TweenManager& Tweening() { return _tweens; }

    // Systems are called in the order added; the engine does not own them.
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
    Engine* _previous = nullptr;
    Scene _scene;
    SceneManager _scenes;
    Scheduler _scheduler;
    TweenManager _tweens;
    std::vector<EngineSystem*> _systems;
    double _fixedAccumulator = 0.0;
    bool _rendering = false;
};

}  // namespace engine
