// Draws a mesh with the transform of its object and the colour and parameters of its material.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

    // How the render queue poses it: at the object's matrix, at an accent's pose within it, or as a set of parts.
    enum class Shape : std::uint8_t { Plain, Accent, Set };
    Shape GetShape() const { return _shape; }
    bool IsAccent() const { return _shape == Shape::Accent; }

protected:
    Shape _shape = Shape::Plain;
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

// The meshes of one look, each posed within the object's unit space as a child with that pose would be. Made
// once per template and shared by every copy, so a copy's details cost one MeshAccents rather than a
// component apiece. Never changed once shared.
struct AccentSet {
    struct Part {
        MeshRef mesh;
        MaterialRef material;  // nullptr: drawn with the renderer's own, so one copy can be re-tinted alone
        Matrix4 local{1.0f};
        std::uint8_t group = 0;  // 0: always drawn; else drawn while the copy shows that group
    };
    std::vector<Part> parts;

    // The same products, in the same order, as a MeshAccent with that pose.
    void Add(MeshRef mesh, MaterialRef material, const Vector3& localPosition, const Vector3& localScale,
             std::uint8_t group = 0);
};

// Draws a shared AccentSet with its object. What differs between copies is kept here: the renderer's own
// material (for the parts without one) and which groups of parts show.
class MeshAccents final : public MeshRenderer {
    ENGINE_COMPONENT(MeshAccents, MeshRenderer)
public:
    MeshAccents(std::shared_ptr<const AccentSet> set, MaterialRef material);

    const AccentSet& Set() const { return *_set; }
    bool IsShown(const AccentSet::Part& part) const { return part.group == 0 || (_hidden & part.group) == 0; }
    bool IsGroupShown(std::uint8_t groups) const { return (_hidden & groups) == 0; }
    void SetGroupShown(std::uint8_t groups, bool shown) {
        _hidden = shown ? static_cast<std::uint8_t>(_hidden & ~groups) : static_cast<std::uint8_t>(_hidden | groups);
    }

private:
    std::uint8_t _hidden = 0;
    std::shared_ptr<const AccentSet> _set;
};

}  // namespace engine
