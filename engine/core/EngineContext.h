// The engine's state between frames, behind one current pointer (as Dear ImGui keeps all of its state
// behind one context). It sits below every module and names each module's piece only by a forward
// declaration, so a module reaches its own piece without depending on the runtime that owns the pieces
// (engine::Engine, the concrete context).
#pragma once

#include "engine/core/Errors.h"

namespace engine {

class Input;
class PhysicsWorld;
class Scene;
class SceneManager;
class Scheduler;
class TweenManager;
class UISystem;
struct RenderStats;
struct ScreenState;
struct TimeState;
namespace sdk {
class Sdks;
}

// Thrown (after an error is logged) when engine or game state is used with no context made: a test
// that forgot its fixture, or code running after the context went.
class MissingContextError : public FatalError {
public:
    using FatalError::FatalError;
};

// Logs `message` as an error and throws MissingContextError with it.
[[noreturn]] void FailWithoutContext(const char* message);

class EngineContext {
public:
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context made last and still alive, or nullptr.
    static EngineContext* Current() { return _current; }
    // The current context; without one, fails loudly (MissingContextError) instead of reading nothing.
    static EngineContext& Get() {
        if (!_current)
            FailWithoutContext("No engine context: make an engine::Engine (tests: a fixture that owns one) first");
        return *_current;
    }

    // --- The pieces, owned by the concrete context; never null while it lives.
    Scene* const scene;
    SceneManager* const scenes;
    Scheduler* const scheduler;
    TweenManager* const tweens;
    TimeState* const time;
    Input* const input;
    PhysicsWorld* const physics;
    UISystem* const ui;
    ScreenState* const screen;
    RenderStats* const renderStats;
    // The platform SDK stand-ins running on this engine, if the owner made them (not owned by the context).
    sdk::Sdks* sdks = nullptr;

protected:
    struct Pieces {
        Scene* scene;
        SceneManager* scenes;
        Scheduler* scheduler;
        TweenManager* tweens;
        TimeState* time;
        Input* input;
        PhysicsWorld* physics;
        UISystem* ui;
        ScreenState* screen;
        RenderStats* renderStats;
    };
    // Becomes the current context; the one current before comes back when this one goes.
    explicit EngineContext(const Pieces& pieces);
    ~EngineContext();

private:
    EngineContext* _previous;
    static inline EngineContext* _current = nullptr;
};

}  // namespace engine
