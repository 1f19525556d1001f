// Base of everything that draws: an enabled flag and the material it draws with.
#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
    ENGINE_COMPONENT(Renderer, Component)
public:
    const MaterialRef& GetMaterial() const { return _material; }
    void SetMaterial(MaterialRef material) { _material = std::move(material); }

private:
    MaterialRef _material;
};

}  // namespace engine
