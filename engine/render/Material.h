// A surface look: base colour and named float parameters (for example "_Dissolve").
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct Material {
    static constexpr std::string_view DissolveKey = "_Dissolve";

    std::string name;
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Read them freely; change them through SetFloat, which keeps the values the renderer reads per draw.
    std::map<std::string, float, std::less<>> floats;

    float GetFloat(std::string_view key, float fallback = 0.0f) const {
        auto it = floats.find(key);
        return it == floats.end() ? fallback : it->second;
    }
    void SetFloat(std::string key, float value) {
        if (key == DissolveKey) _dissolve = value;
        floats[std::move(key)] = value;
    }
    // "_Dissolve" (0 when unset), read for every renderer every frame without a lookup by name.
    float Dissolve() const { return _dissolve; }

private:
    float _dissolve = 0.0f;
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, Vector4 color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

}  // namespace engine
