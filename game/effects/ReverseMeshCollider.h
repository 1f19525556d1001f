// Turns its object's mesh inside out and makes a collider of it that holds bodies inside the hollow. In the
// top-down physics the collider is the outline of the inverted mesh's floor (the faces that look up once
// turned inside out), which blocks from the inside only.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace game {

class ReverseMeshCollider : public engine::Component {
    ENGINE_COMPONENT(ReverseMeshCollider, engine::Component)
public:
    bool removeExistingColliders = true;

    // Walls of a floor outline stand at least this high above the floor, so a flat floor still meets
    // whoever walks on it (units).
    static constexpr float MinWallHeight = 2.0f;

    void Start() override { CreateInvertedMeshCollider(); }
    // Returns the collider it added, or nullptr when the object has no mesh or the mesh no floor.
    engine::Collider* CreateInvertedMeshCollider();

    // The loops around the faces of `mesh` that look up, each running counter-clockwise seen from above.
    static engine::ColliderOutline FloorOutline(const engine::Mesh& mesh);
};

}  // namespace game
