// Draws a mesh with the transform of its object and the colour and parameters of its material.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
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

    bool IsAccent() const { return _accent; }

protected:
    bool _accent = false;  // a MeshAccent: drawn at its own pose within the object
};

// One more mesh drawn with an object, posed within the object's own unit space exactly as a child object
// with that local pose would be (a stripe on a folded sheet, a band round a towel). Pooled items wait by
// the hundred, and a detail of theirs costs a component here instead of an object, a transform and a
// renderer of its own. It goes where the object goes, shows while the object does, and is found among
// the object's MeshRenderers like any other.
class MeshAccent final : public MeshRenderer {
    ENGINE_COMPONENT(MeshAccent, MeshRenderer)
public:
    MeshAccent(MeshRef mesh, MaterialRef material, const Vector3& localPosition, const Vector3& localScale);

    Vector3 localPosition;
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale;

    // Where it is drawn: the object's world matrix times the accent's own pose, as a child's would be.
    Matrix4 LocalToWorldMatrix() const;
};

}  // namespace engine
