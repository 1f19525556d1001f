// Smooth shading with a crease angle on the meshes of its object, worked on copies so shared meshes stay as
// they are; the originals come back when it goes.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class SmoothNormals : public engine::Component {
    ENGINE_COMPONENT(SmoothNormals, engine::Component)
public:
    float angle = 60.0f;  // degrees: faces bent further apart than this keep a hard edge

    std::vector<engine::Ref<engine::MeshRenderer>> mfs;  // the renderers of the object and its children
    std::vector<engine::MeshRef> originalMeshes;         // their meshes before, by position in `mfs`

    // Copies every part of `source` into `destination`, which is cleared first. Throws
    // std::invalid_argument naming "source" or "destination" when one is missing.
    static void CopyMesh(const engine::Mesh* source, engine::Mesh* destination);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // How many times the normals were worked out (each pass is over every mesh).
    int SmoothCount() const { return _smoothCount; }

private:
    void Smooth();

    std::vector<std::shared_ptr<engine::Mesh>> _createdMeshes;
    float _lastAngle = 0.0f;
    int _smoothCount = 0;
};

}  // namespace game
