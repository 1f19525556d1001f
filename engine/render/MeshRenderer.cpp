#include "engine/render/MeshRenderer.h"

#include "engine/scene/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;

MeshRenderer::MeshRenderer(MeshRef meshRef, MaterialRef material) : mesh(std::move(meshRef)) {
    SetMaterial(std::move(material));
}

MeshAccent::MeshAccent(MeshRef meshRef, MaterialRef material, const Vector3& position, const Vector3& scale)
    : MeshRenderer(std::move(meshRef), std::move(material)), localPosition(position), localScale(scale) {
    _accent = true;
}

Matrix4 MeshAccent::LocalToWorldMatrix() const {
    // The same products, in the same order, as a child transform's world matrix.
    const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(Matrix4(1.0f), localScale);
    return transform.LocalToWorldMatrix() * local;
}

}  // namespace engine
