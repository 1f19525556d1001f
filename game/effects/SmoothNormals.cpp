/*
 * Awake swaps the mesh of each renderer that has one for a private copy and smooths the copies;
 * Update smooths again when the angle changes, and OnDestroy puts the originals back. The renderer
 * and original lists are filled together, so one index fits both.
 */
#include "game/effects/SmoothNormals.h"

#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/effects/NormalSmoothing.h"

namespace game {

void SmoothNormals::CopyMesh(const engine::Mesh* source, engine::Mesh* destination) {
    if (!source) engine::ThrowArgumentNull("source");
    if (!destination) engine::ThrowArgumentNull("destination");
    // Read everything first: the two may be the same mesh.
    std::vector<engine::Vertex> vertices = source->vertices;
    std::vector<std::uint32_t> indices = source->indices;
    std::string name = source->name;
    destination->vertices.clear();
    destination->indices.clear();
    destination->name = std::move(name);
    destination->vertices = std::move(vertices);
    destination->indices = std::move(indices);
    destination->MarkModified();
}

void SmoothNormals::Awake() {
    for (engine::MeshRenderer* renderer : gameObject.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!renderer->mesh) continue;
        auto copy = std::make_shared<engine::Mesh>();
        CopyMesh(renderer->mesh.get(), copy.get());
        mfs.emplace_back(*renderer);
        originalMeshes.push_back(renderer->mesh);
        _createdMeshes.push_back(copy);
        renderer->mesh = copy;
    }
    Smooth();
}

void SmoothNormals::Update() {
    if (!engine::math::Approximately(angle, _lastAngle)) Smooth();
}

void SmoothNormals::Smooth() {
    // Later passes work on copies that are already smoothed. Faces are grouped by position, so
    // vertices split by an earlier pass can still share a normal again when the angle grows.
    for (auto& mesh : _createdMeshes) RecalculateNormals(*mesh, angle);
    // Remembered here rather than after the first frame, so creation does not smooth twice.
    _lastAngle = angle;
    ++_smoothCount;
}

void SmoothNormals::OnDestroy() {
    // References to renderers that are already gone are skipped.
    for (std::size_t i = 0; i < mfs.size(); ++i)
        if (mfs[i]) mfs[i]->mesh = originalMeshes[i];
    _createdMeshes.clear();
    mfs.clear();
    originalMeshes.clear();
}

}  // namespace game
