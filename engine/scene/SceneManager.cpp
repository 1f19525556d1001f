/*
 * Keeps scene builders by name and swaps the contents of one long-lived Scene for whatever a
 * builder makes. Load only notes a name; ProcessPendingLoad later passes it to LoadNow, which
 * tears down, renames and builds. Later requests replace an earlier one still waiting.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneManager::SceneManager(Scene& scene) : _scene(scene) {}

SceneManager* SceneManager::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->scenes : nullptr;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    _builders[name] = std::move(builder);
}
bool SceneManager::Has(const std::string& name) const {
    return _builders.count(name) != 0;
}

void SceneManager::Load(const std::string& name) {
    if (!Has(name)) {
        Log::Error("No scene named \"{}\" is registered", name);
        return;
    }
    _pending = name;
}

bool SceneManager::ProcessPendingLoad() {
    if (_pending.empty()) return false;
    std::string name;
    // Emptied before the load runs, so a Load made by the builder or a hook stays pending for the
    // next call.
    name.swap(_pending);
    return LoadNow(name);
}

bool SceneManager::LoadNow(const std::string& name) {
    auto it = _builders.find(name);
    if (it == _builders.end()) {
        Log::Error("No scene named \"{}\" is registered", name);
        return false;
    }
    if (beforeLoad) beforeLoad();
    _scene.DestroyAllExceptSurvivors();
    _scene.SetName(name);
    ++_loadCount;
    _scene.BeginConstruction();
    try {
        it->second(_scene);
    } catch (...) {
        // Without this a throwing builder would leave the construction depth raised, and later
        // objects would wait for their Awake.
        _scene.EndConstruction();
        throw;
    }
    _scene.EndConstruction();
    if (afterLoad) afterLoad();
    return true;
}

const std::string& SceneManager::ActiveSceneName() const {
    return _scene.Name();
}

}  // namespace engine
