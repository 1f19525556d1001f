// Draws a mesh with the transform of its object and the colour and parameters of its material.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer, Renderer)
public:
    MeshRenderer();
    explicit MeshRenderer(MeshRef mesh, MaterialRef material = nullptr);

    MeshRef mesh;
    bool castShadows = true;
    // Also drawn as a flat see-through tint wherever something nearer hides it (the player under a loft).
    bool silhouette = false;
};

}  // namespace engine
