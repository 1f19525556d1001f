// A platform service plugged into the frame loop (physics, input, camera brain, renderer, audio).
#pragma once

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}       // input sampling
    virtual void FixedStep(float) {}   // after FixedUpdate: physics step and trigger callbacks
    virtual void AfterLateUpdate() {}  // camera brain
    virtual void Render() {}           // windowed only
    virtual void OnSceneUnload() {}    // before a load tears the scene down
};

}  // namespace engine
