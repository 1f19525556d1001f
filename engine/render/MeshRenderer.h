// Draws a mesh with the transform of its object and the colour and parameters of its material.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    explicit MeshRenderer(MeshRef mesh, MaterialRef material = nullptr);
    ~MeshRenderer() override;

    MeshRef mesh;
    bool castShadows = true;

    // Every live MeshRenderer of the process, in no particular order; the render queue walks it instead of
    // searching the scene's objects.
    static const std::vector<MeshRenderer*>& All();

    std::string_view TypeName() const override { return "MeshRenderer"; }

private:
    std::size_t _registryIndex = 0;
};

}  // namespace engine
