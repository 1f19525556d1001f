// The walkable floor of a scene as a navigation mesh, and the crowd of agents moving on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshAgent;

struct NavMeshBakeSettings {
    // The floor: a flat rectangle at floorHeight, in world x–z. Walkable tops of ground colliders inside
    // these bounds join it; solid colliders standing on it cut it away.
    Vector2 floorMin{-12.0f, -15.0f};
    Vector2 floorMax{12.0f, 15.0f};
    float floorHeight = 0.0f;
    float cellSize = 0.1f;       // m: horizontal resolution of the bake
    float cellHeight = 0.05f;    // m
    float agentRadius = 0.3f;    // m: how far the mesh keeps from walls and obstacles
    float agentHeight = 1.8f;    // m: an obstacle this far above the floor or lower blocks it
    float agentMaxClimb = 0.3f;  // m
    int maxAgents = 64;
};

// A component on one scene object: it bakes when play starts (and again after MarkDirty, at its next
// update), then moves every enabled NavMeshAgent of the scene each frame. Obstacles are the enabled solid
// colliders without a rigidbody (moving bodies are agents or are pushed aside, not walls).
class NavMeshSurface : public Component {
    ENGINE_COMPONENT(NavMeshSurface, Component)
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    NavMeshBakeSettings settings;

    // Bakes now from the colliders in the scene. False (with a warning naming why) when no mesh came of it;
    // the previous mesh, if any, is then dropped and agents stand still.
    bool Bake();
    // The scene's floor or obstacles changed: bake again before the next crowd update.
    void MarkDirty() { _dirty = true; }
    // A pending bake waits `steps` more crowd steps, the crowd keeping what it had meanwhile (with no mesh yet,
    // agents stand still). A window shows its first frame before the floor is baked, as nobody walks yet.
    void HoldBake(int steps) { _bakeHeld = steps; }
    bool IsBaked() const;
    int PolygonCount() const;
    // A digest of the baked mesh's data (0 when there is none): equal meshes give equal digests.
    std::uint64_t MeshDigest() const;
    // The mesh cache's key of the last bake (0 with the cache off): everything that bake read.
    std::uint64_t MeshKey() const { return _meshKey; }

    // The nearest point of the mesh within `maxDistance` (m, horizontally) of `point`.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const;
    // Length of the walkable path between two points, or a negative value when there is none.
    float PathLength(const Vector3& from, const Vector3& to) const;

    // One crowd step of `dt` seconds: agents steer, separate and write their transforms. Update calls it
    // with the frame time; benchmarks and tests may call it directly.
    void Step(float dt);

    // The surface of the current scene (the first active one), or nullptr.
    static NavMeshSurface* Find();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void AddToCrowd(NavMeshAgent& agent);
    void RemoveFromCrowd(NavMeshAgent& agent);
    // Counts how long a walker has been held nearly still short of its target, and lets it yield.
    void UpdateHeld(NavMeshAgent& agent, float dt);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::vector<NavMeshAgent*> _agents;
    bool _dirty = true;
    int _bakeHeld = 0;
    std::uint64_t _meshKey = 0;
};

}  // namespace engine
