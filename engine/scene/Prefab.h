// A template: a name, the active state its copies start in, and a builder that makes the object tree.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

struct Prefab {
    std::string name;
    bool active = true;
    // Fills the freshly created root (already named "name(Clone)"): components, children, looks.
    std::function<void(GameObject& root)> build;
};

using PrefabRef = std::shared_ptr<const Prefab>;

inline PrefabRef MakePrefab(std::string name, std::function<void(GameObject&)> build, bool active = true) {
    return std::make_shared<const Prefab>(Prefab{std::move(name), active, std::move(build)});
}

}  // namespace engine
