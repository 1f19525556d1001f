// Named scene builders and scene (re)loading: a load tears down all but the surviving objects and builds anew.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class Scene;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Scene& scene);
    // The engine context's manager, or nullptr without a context.
    static SceneManager* Current();

    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const;

    // Loads at the end of the current frame, so no callback runs on a torn-down scene.
    void Load(const std::string& name);
    // Loads now; for start-up and tests, never from inside a callback.
    bool LoadNow(const std::string& name);
    // Runs a load requested during the frame, if any; the Engine calls it at the frame's end.
    bool ProcessPendingLoad();
    const std::string& ActiveSceneName() const;
    int LoadCount() const { return _loadCount; }

    // Called before the old objects are torn down (the tween engine is cleared there).
    std::function<void()> beforeLoad;
    // Called once the new scene is built.
    std::function<void()> afterLoad;

private:
    Scene& _scene;
    std::map<std::string, Builder> _builders;
    std::string _pending;
    int _loadCount = 0;
};

}  // namespace engine
