// A surface look: base colour and named float parameters (for example "_Dissolve").
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct Material {
    std::string name;
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::map<std::string, float, std::less<>> floats;

    float GetFloat(std::string_view key, float fallback = 0.0f) const {
        auto it = floats.find(key);
        return it == floats.end() ? fallback : it->second;
    }
    void SetFloat(std::string key, float value) { floats[std::move(key)] = value; }
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, Vector4 color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

}  // namespace engine
