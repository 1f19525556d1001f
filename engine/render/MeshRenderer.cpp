/*
 * Sets up the renderers that draw a mesh with an object and works out the poses of extra parts. An
 * accent multiplies its pose out on each call, while a set stores it once per part and leaves the
 * object's matrix to the render queue.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;

MeshRenderer::MeshRenderer(MeshRef meshRef, MaterialRef material) : mesh(std::move(meshRef)) {
    SetMaterial(std::move(material));
}

MeshAccent::MeshAccent(MeshRef meshRef, MaterialRef material, const Vector3& position, const Vector3& scale)
    : MeshRenderer(std::move(meshRef), std::move(material)), localPosition(position), localScale(scale) {
    // RenderQueue::Build picks its static_cast by this value alone, so it must match the class.
    _shape = Shape::Accent;
}

namespace {
// The same products, in the same order, as a child transform's world matrix.
Matrix4 LocalPose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    return glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1.0f), scale);
}
}  // namespace

Matrix4 MeshAccent::LocalToWorldMatrix() const {
    return transform.LocalToWorldMatrix() * LocalPose(localPosition, localRotation, localScale);
}

void AccentSet::Add(MeshRef mesh, MaterialRef material, const Vector3& localPosition, const Vector3& localScale,
                    std::uint8_t group) {
    parts.push_back({std::move(mesh), std::move(material),
                     LocalPose(localPosition, Quaternion(1.0f, 0.0f, 0.0f, 0.0f), localScale), group});
}

MeshAccents::MeshAccents(std::shared_ptr<const AccentSet> set, MaterialRef material)
    : MeshRenderer(set && !set->parts.empty() ? set->parts.front().mesh : nullptr, std::move(material)),
      _set(std::move(set)) {
    _shape = Shape::Set;
}

}  // namespace engine
