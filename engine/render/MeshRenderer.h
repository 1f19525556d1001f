// Draws a mesh with the transform of its object and the colour and parameters of its material.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Registry.h"

namespace engine {

class MeshRenderer : public Renderer, public Registered<MeshRenderer> {
    ENGINE_COMPONENT(MeshRenderer, Renderer)
public:
    MeshRenderer();
    explicit MeshRenderer(MeshRef mesh, MaterialRef material = nullptr);

    MeshRef mesh;
    bool castShadows = true;
};

}  // namespace engine
