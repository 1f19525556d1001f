#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;

MeshRenderer::MeshRenderer(MeshRef meshRef, MaterialRef material) : mesh(std::move(meshRef)) {
    SetMaterial(std::move(material));
}

}  // namespace engine
