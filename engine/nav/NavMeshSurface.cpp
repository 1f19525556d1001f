// Bakes the floor and the solid colliders into a Recast mesh and runs a Detour crowd on it.
#include "engine/nav/NavMeshSurface.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/nav/BakeMemory.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr unsigned short WalkableFlag = 1;
constexpr int MaxPathPolys = 256;
constexpr int CircleSides = 12;

// A walker steers round the others; a stopped one has no goal to steer toward and plants its feet, so the
// crowd's velocity search (most of an agent's step) is not run for it. Others still steer round it and push it.
constexpr unsigned char WalkingFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
constexpr unsigned char StandingFlags = WalkingFlags & ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION);
// Separation can cancel the whole of a walker's wish to go toward a neighbour that stands in its way (two
// walkers heading into the same gap, or meeting head-on in a passage), and avoidance then finds standing the
// least bad choice for both, for good. A walker held that slow for that long stops keeping its distance for a
// while: it then steers round or brushes past the other, as people in a doorway do.
constexpr unsigned char YieldingFlags = WalkingFlags & ~DT_CROWD_SEPARATION;
constexpr float HeldSpeedShare = 0.25f;  // of the speed it should walk at: slower than this, it is held
constexpr float HeldSeconds = 1.0f;
constexpr float YieldSeconds = 2.0f;

unsigned char UpdateFlags(const NavMeshAgent& agent, bool yielding) {
    if (agent.IsStopped()) return StandingFlags;
    return yielding ? YieldingFlags : WalkingFlags;
}

// An obstacle's footprint on the floor plane (convex, world x–z) and the heights it spans.
struct Footprint {
    std::vector<Vector2> points;
    float bottom = 0.0f, top = 0.0f;
};

struct GroundTop {
    Vector2 corners[4];
    float height = 0.0f;
};

float AxisScale(const Transform& t, const Vector3& at, const Vector3& axis) {
    return glm::length(t.TransformPoint(at + axis) - t.TransformPoint(at));
}

Vector2 Flat(const Vector3& p) {
    return {p.x, p.z};
}

// The four floor-plane corners of a box collider, in order around it.
void BoxCorners(const Collider& c, const Vector3& center, const Vector3& size, Vector2 out[4]) {
    const Transform& t = c.transform;
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    out[0] = Flat(t.TransformPoint(center + Vector3{-hx, 0.0f, -hz}));
    out[1] = Flat(t.TransformPoint(center + Vector3{hx, 0.0f, -hz}));
    out[2] = Flat(t.TransformPoint(center + Vector3{hx, 0.0f, hz}));
    out[3] = Flat(t.TransformPoint(center + Vector3{-hx, 0.0f, hz}));
}

void CollectFootprints(const Collider& c, std::vector<Footprint>& out) {
    const Transform& t = c.transform;
    const float y = t.TransformPoint(c.center).y;
    const float sy = AxisScale(t, c.center, math::Up);
    switch (c.shape) {
        case ColliderShape::Box: {
            Footprint f;
            Vector2 corners[4];
            BoxCorners(c, c.center, c.size, corners);
            f.points.assign(corners, corners + 4);
            f.bottom = y - c.size.y * 0.5f * sy;
            f.top = y + c.size.y * 0.5f * sy;
            out.push_back(std::move(f));
            break;
        }
        case ColliderShape::Circle:
        case ColliderShape::Capsule: {
            const float r =
                c.radius * std::max(AxisScale(t, c.center, math::Right), AxisScale(t, c.center, math::Forward));
            Footprint f;
            if (c.shape == ColliderShape::Capsule && c.direction != 1) {
                // Lying down: a box as long as the capsule and as wide as its radius allows.
                const Vector3 size = c.direction == 0 ? Vector3{c.height, 2.0f * c.radius, 2.0f * c.radius}
                                                      : Vector3{2.0f * c.radius, 2.0f * c.radius, c.height};
                Vector2 corners[4];
                BoxCorners(c, c.center, size, corners);
                f.points.assign(corners, corners + 4);
                f.bottom = y - r;
                f.top = y + r;
            } else {
                const Vector2 centre = Flat(t.TransformPoint(c.center));
                for (int i = 0; i < CircleSides; ++i) {
                    const float a = 6.2831853f * static_cast<float>(i) / CircleSides;
                    f.points.push_back(centre + r * Vector2{std::cos(a), std::sin(a)});
                }
                const float half = c.shape == ColliderShape::Capsule ? std::max(r, c.height * 0.5f * sy) : r;
                f.bottom = y - half;
                f.top = y + half;
            }
            out.push_back(std::move(f));
            break;
        }
        case ColliderShape::Outline: {
            // Each edge is a thin wall; which side it blocks does not matter to a walker that may not cross.
            const float half = c.size.y * 0.5f * sy;
            for (const auto& loop : c.outline) {
                const std::size_t n = loop.size();
                for (std::size_t i = 0; i + 1 < n || (n > 2 && i + 1 == n); ++i) {
                    const Vector2 a = Flat(t.TransformPoint(c.center + Vector3{loop[i].x, 0.0f, loop[i].y}));
                    const Vector2 b =
                        Flat(t.TransformPoint(c.center + Vector3{loop[(i + 1) % n].x, 0.0f, loop[(i + 1) % n].y}));
                    const Vector2 d = b - a;
                    const float len = glm::length(d);
                    if (len < 1e-4f) continue;
                    const Vector2 side = Vector2{-d.y, d.x} * (0.05f / len);
                    Footprint f;
                    f.points = {a - side, b - side, b + side, a + side};
                    f.bottom = y - half;
                    f.top = y + half;
                    out.push_back(std::move(f));
                }
            }
            break;
        }
    }
}

// FNV-1a over plain values, for the cache's keys.
struct Digest {
    std::uint64_t h = Fnv1a64Basis;
    void Add(const void* p, std::size_t n) { h = Fnv1a64(p, n, h); }
    template <typename T>
    void Value(const T& v) {
        Add(&v, sizeof(v));
    }
    template <typename T>
    void Values(const std::vector<T>& v) {
        Value(v.size());
        Add(v.data(), v.size() * sizeof(T));
    }
    void File(const char* path) {
        const std::string name = path ? path : "";
        Values(std::vector<char>(name.begin(), name.end()));
        struct stat st {};
        if (!path || stat(path, &st) != 0) return Value(std::int64_t{-1});
        Value(static_cast<std::int64_t>(st.st_size));
        Value(static_cast<std::int64_t>(st.st_mtim.tv_sec));
        Value(static_cast<std::int64_t>(st.st_mtim.tv_nsec));
    }
    // The loaded file that holds `address`: by the linker's build id, which names its contents and survives
    // stripping, installing and copying; by the file's size and time when it has none (`path`, or the one
    // the loader names).
    void ObjectHolding(const void* address, const char* path = nullptr) {
        const std::vector<unsigned char> id = BuildIdHolding(address);
        if (!id.empty()) return Values(id);
        Dl_info info{};
        File(path ? path : dladdr(address, &info) != 0 ? info.dli_fname : nullptr);
    }

    static std::vector<unsigned char> BuildIdHolding(const void* address) {
        struct Search {
            std::uintptr_t address;
            std::vector<unsigned char> id;
        } search{reinterpret_cast<std::uintptr_t>(address), {}};
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) -> int {
                Search& s = *static_cast<Search*>(data);
                bool holds = false;
                for (int i = 0; i < info->dlpi_phnum && !holds; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
                    holds = ph.p_type == PT_LOAD && s.address >= start && s.address - start < ph.p_memsz;
                }
                if (!holds) return 0;
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    if (ph.p_type != PT_NOTE) continue;
                    const std::size_t align = ph.p_align == 8 ? 8 : 4;
                    const auto pad = [align](std::size_t n) { return (n + align - 1) & ~(align - 1); };
                    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                    std::size_t left = ph.p_memsz;
                    while (left >= sizeof(ElfW(Nhdr))) {
                        ElfW(Nhdr) note;
                        std::memcpy(&note, at, sizeof(note));
                        const std::size_t nameSize = pad(note.n_namesz),
                                          size = sizeof(note) + nameSize + pad(note.n_descsz);
                        if (size > left) break;
                        const unsigned char* name = at + sizeof(note);
                        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                            note.n_descsz > 0) {
                            s.id.assign(name + nameSize, name + nameSize + note.n_descsz);
                            return 1;
                        }
                        at += size;
                        left -= size;
                    }
                }
                return 1;
            },
            &search);
        return search.id;
    }
};

// What made a kept mesh: this executable (the bake's own code and settings) and the Recast and Detour
// libraries it runs on. A mesh shipped beside the game was baked by the very same executable, so a copy of
// the game that was stripped or installed elsewhere still finds it.
std::uint64_t BuildIdentity() {
    static const std::uint64_t identity = [] {
        Digest d;
        std::error_code ec;
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        d.ObjectHolding(reinterpret_cast<const void*>(&BuildIdentity), exe.c_str());
        d.ObjectHolding(reinterpret_cast<const void*>(&rcBuildRegions));
        d.ObjectHolding(reinterpret_cast<const void*>(&dtCreateNavMeshData));
        return d.h;
    }();
    return identity;
}

// Everything a bake reads: the same key, the same mesh.
std::uint64_t BakeKey(const rcConfig& cfg, const NavMeshBakeSettings& s, const std::vector<float>& verts,
                      const std::vector<int>& tris, const std::vector<Footprint>& obstacles) {
    constexpr std::uint32_t Format = 1;
    Digest d;
    d.Value(Format);
    d.Value(BuildIdentity());
    d.Value(cfg);
    d.Value(s.agentHeight);
    d.Value(s.agentRadius);
    d.Value(s.agentMaxClimb);
    d.Value(s.cellHeight);
    d.Values(verts);
    d.Values(tris);
    d.Value(obstacles.size());
    for (const Footprint& f : obstacles) {
        d.Values(f.points);
        d.Value(f.bottom);
        d.Value(f.top);
    }
    // 0 stands for "no key".
    return d.h == 0 ? 1 : d.h;
}

template <typename T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    explicit Owned(T* value) : p(value) {}
    ~Owned() {
        if (p) Free(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

}  // namespace

struct NavMeshSurface::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    float maxAgentRadius = 0.0f;

    ~Impl() { Clear(); }
    void Clear() {
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
    }
    // The polygon nearest `point` within a box of the given half extents.
    bool Nearest(const Vector3& point, const Vector3& halfExtents, dtPolyRef& ref, Vector3& nearest) const {
        if (!query) return false;
        float at[3];
        const float centre[3] = {point.x, point.y, point.z};
        const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(centre, extents, &filter, &ref, at)) || ref == 0) return false;
        nearest = {at[0], at[1], at[2]};
        return true;
    }
};

NavMeshSurface::NavMeshSurface() : _impl(std::make_unique<Impl>()) {
    _impl->filter.setIncludeFlags(WalkableFlag);
    _impl->filter.setExcludeFlags(0);
}

NavMeshSurface::~NavMeshSurface() {
    for (NavMeshAgent* agent : _agents) {
        agent->_surface = nullptr;
        agent->_crowdIndex = -1;
    }
}

NavMeshSurface* NavMeshSurface::Find() {
    Scene* scene = Scene::Current();
    return scene ? scene->FindObjectOfType<NavMeshSurface>() : nullptr;
}

bool NavMeshSurface::IsBaked() const {
    return _impl->mesh != nullptr;
}

int NavMeshSurface::PolygonCount() const {
    const dtNavMesh* mesh = _impl->mesh;
    if (!mesh) return 0;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile && tile->header) count += tile->header->polyCount;
    return count;
}

std::uint64_t NavMeshSurface::MeshDigest() const {
    const dtNavMesh* mesh = _impl->mesh;
    if (!mesh) return 0;
    std::uint64_t h = Fnv1a64Basis;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        h = Fnv1a64(tile->data, static_cast<std::size_t>(tile->dataSize), h);
    }
    return h;
}

// --- Bake

bool NavMeshSurface::Bake() {
    nav_memory::Install();
    nav_memory::BeginBake();
    // Only a bake that ran Recast says what a bake needs; one that found its mesh kept leaves the blocks be.
    struct BakeEnd {
        bool ranRecast = false;
        ~BakeEnd() {
            if (ranRecast) nav_memory::EndBake();
        }
    } bakeEnd;
    _dirty = false;
    _meshKey = 0;
    for (NavMeshAgent* agent : _agents) agent->_crowdIndex = -1;
    _impl->Clear();

    const NavMeshBakeSettings& s = settings;
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.floorMax.x > s.floorMin.x) ||
        !(s.floorMax.y > s.floorMin.y)) {
        Log::Warning("NavMeshSurface on {}: the floor or the cell size is empty; no navigation mesh",
                     gameObject.Name());
        return false;
    }

    // --- What stands in the scene
    std::vector<float> verts;
    std::vector<int> tris;
    auto quad = [&verts, &tris](const Vector2 c[4], float y) {
        const int base = static_cast<int>(verts.size() / 3);
        for (int i = 0; i < 4; ++i) verts.insert(verts.end(), {c[i].x, y, c[i].y});
        // Recast takes walkable faces wound clockwise seen from above.
        tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    };
    const Vector2 floor[4] = {{s.floorMin.x, s.floorMin.y},
                              {s.floorMax.x, s.floorMin.y},
                              {s.floorMax.x, s.floorMax.y},
                              {s.floorMin.x, s.floorMax.y}};
    quad(floor, s.floorHeight);

    std::vector<Footprint> obstacles;
    float highest = s.floorHeight;
    for (Collider* c : GetScene().FindObjectsOfType<Collider>()) {
        if (!c->IsEnabled() || c->isTrigger) continue;
        if (c->gameObject.GetComponentInParent<Rigidbody>()) continue;
        if (c->isGround) {
            if (c->shape != ColliderShape::Box) continue;
            GroundTop g;
            BoxCorners(*c, c->center, c->size, g.corners);
            g.height = c->transform.TransformPoint(c->center + Vector3{0.0f, c->size.y * 0.5f, 0.0f}).y;
            quad(g.corners, g.height);
            highest = std::max(highest, g.height);
            continue;
        }
        CollectFootprints(*c, obstacles);
    }

    // --- Recast
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    const float margin = s.cellSize * 2.0f;
    cfg.bmin[0] = s.floorMin.x - margin;
    cfg.bmin[1] = s.floorHeight - 1.0f;
    cfg.bmin[2] = s.floorMin.y - margin;
    cfg.bmax[0] = s.floorMax.x + margin;
    cfg.bmax[1] = highest + s.agentHeight + 1.0f;
    cfg.bmax[2] = s.floorMax.y + margin;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    auto fail = [this](const char* step) {
        Log::Warning("NavMeshSurface on {}: {} failed; no navigation mesh", gameObject.Name(), step);
        return false;
    };
    // Recast from the gathered floor and obstacles to Detour's mesh data.
    const auto build = [&](unsigned char*& data, int& dataSize) {
        bakeEnd.ranRecast = true;
        rcContext ctx(false);
        Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
        if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return fail("the height field");
        const int triCount = static_cast<int>(tris.size() / 3);
        std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_WALKABLE_AREA);
        if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                                  triCount, *solid, cfg.walkableClimb))
            return fail("rasterizing the floor");
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return fail("the compact height field");
        // Its memory serves the steps that follow.
        rcFreeHeightField(solid.p);
        solid.p = nullptr;
        // Obstacles are cut out before the erosion, so the mesh keeps an agent's radius from them too.
        std::vector<float> poly;
        for (const Footprint& f : obstacles) {
            poly.clear();
            for (const Vector2& p : f.points) poly.insert(poly.end(), {p.x, f.bottom, p.y});
            // Floor under the obstacle, or low enough that a standing agent's head would meet it.
            rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(f.points.size()),
                                 f.bottom - s.agentHeight + s.cellHeight, f.top + s.cellHeight, RC_NULL_AREA, *chf);
        }
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("keeping clear of walls");
        if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("the regions");
        Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
        if (!contours.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
            return fail("the contours");
        Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
        if (!pmesh.p || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return fail("the polygons");
        Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh.p ||
            !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
            return fail("the detail mesh");
        if (pmesh->npolys == 0) {
            Log::Warning("NavMeshSurface on {}: nothing walkable is left on the floor; no navigation mesh",
                         gameObject.Name());
            return false;
        }
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? WalkableFlag : 0;

        // --- Detour
        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        params.walkableHeight = s.agentHeight;
        params.walkableRadius = s.agentRadius;
        params.walkableClimb = s.agentMaxClimb;
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("the Detour mesh data");
        return true;
    };

    unsigned char* data = nullptr;
    int dataSize = 0;
    const std::uint64_t key = NavMeshCache::Enabled() ? BakeKey(cfg, s, verts, tris, obstacles) : 0;
    _meshKey = key;
    bool fromCache = false;
    if (key != 0) {
        std::vector<unsigned char> kept;
        if (NavMeshCache::Find(key, kept) && kept.size() <= static_cast<std::size_t>(INT32_MAX)) {
            data = static_cast<unsigned char*>(dtAlloc(kept.size(), DT_ALLOC_PERM));
            if (data) {
                std::memcpy(data, kept.data(), kept.size());
                dataSize = static_cast<int>(kept.size());
                fromCache = true;
            }
        }
    }
    if (!fromCache) {
        if (!build(data, dataSize)) return false;
        if (key != 0) NavMeshCache::Store(key, data, static_cast<std::size_t>(dataSize));
    }

    _impl->mesh = dtAllocNavMesh();
    // The mesh owns the data only once it took it.
    const auto load = [this](unsigned char* blob, int size) {
        if (_impl->mesh && dtStatusSucceed(_impl->mesh->init(blob, size, DT_TILE_FREE_DATA))) return true;
        dtFree(blob);
        return false;
    };
    bool loaded = load(data, dataSize);
    if (!loaded && fromCache) {
        Log::Warning("NavMeshSurface on {}: the kept navigation mesh did not load; baking it again", gameObject.Name());
        NavMeshCache::Forget(key);
        if (_impl->mesh) dtFreeNavMesh(_impl->mesh);
        _impl->mesh = dtAllocNavMesh();
        if (!build(data, dataSize)) {
            _impl->Clear();
            return false;
        }
        NavMeshCache::Store(key, data, static_cast<std::size_t>(dataSize));
        loaded = load(data, dataSize);
    }
    if (!loaded) {
        _impl->Clear();
        return fail("the Detour mesh");
    }
    _impl->query = dtAllocNavMeshQuery();
    if (!_impl->query || dtStatusFailed(_impl->query->init(_impl->mesh, 2048))) {
        _impl->Clear();
        return fail("the Detour query");
    }
    _impl->maxAgentRadius = s.agentRadius;
    for (NavMeshAgent* agent : _agents) _impl->maxAgentRadius = std::max(_impl->maxAgentRadius, agent->radius);
    // The crowd sizes the cells of its neighbour grid from the radius it is given (three radii), and every
    // agent's step looks through all the cells its query range (twelve radii) covers: 81 cells at the real
    // radius, nine at four times it. The neighbours found are the same, since they are taken by distance; the
    // search box for putting agents on the mesh, set from the same radius, is put back to the real one.
    _impl->crowd = dtAllocCrowd();
    if (!_impl->crowd || !_impl->crowd->init(std::max(1, s.maxAgents), 4.0f * _impl->maxAgentRadius, _impl->mesh)) {
        _impl->Clear();
        return fail("the crowd");
    }
    float* placement = const_cast<float*>(_impl->crowd->getQueryHalfExtents());
    dtVset(placement, _impl->maxAgentRadius * 2.0f, _impl->maxAgentRadius * 1.5f, _impl->maxAgentRadius * 2.0f);
    // One avoidance setting, sampled coarsely: a shop floor with a handful of walkers needs no more.
    dtObstacleAvoidanceParams avoid = *_impl->crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    _impl->crowd->setObstacleAvoidanceParams(0, &avoid);
    *_impl->crowd->getEditableFilter(0) = _impl->filter;
    for (NavMeshAgent* agent : _agents) AddToCrowd(*agent);
    return true;
}

// --- Queries

bool NavMeshSurface::SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const {
    dtPolyRef ref = 0;
    Vector3 nearest{0.0f};
    if (!_impl->Nearest(point, {maxDistance, settings.agentHeight, maxDistance}, ref, nearest)) return false;
    const Vector2 d = Flat(nearest) - Flat(point);
    if (glm::length(d) > maxDistance) return false;
    hit = nearest;
    return true;
}

float NavMeshSurface::PathLength(const Vector3& from, const Vector3& to) const {
    const Vector3 extents{1.0f, settings.agentHeight, 1.0f};
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start{0.0f}, end{0.0f};
    if (!_impl->Nearest(from, extents, startRef, start) || !_impl->Nearest(to, extents, endRef, end)) return -1.0f;
    dtPolyRef path[MaxPathPolys];
    int count = 0;
    const float a[3] = {start.x, start.y, start.z}, b[3] = {end.x, end.y, end.z};
    if (dtStatusFailed(_impl->query->findPath(startRef, endRef, a, b, &_impl->filter, path, &count, MaxPathPolys)) ||
        count == 0 || path[count - 1] != endRef)
        return -1.0f;
    float straight[MaxPathPolys * 3];
    int points = 0;
    if (dtStatusFailed(
            _impl->query->findStraightPath(a, b, path, count, straight, nullptr, nullptr, &points, MaxPathPolys)))
        return -1.0f;
    float length = 0.0f;
    for (int i = 1; i < points; ++i) length += std::sqrt(dtVdist2DSqr(&straight[(i - 1) * 3], &straight[i * 3]));
    return length;
}

// --- Agents

void NavMeshSurface::Register(NavMeshAgent& agent) {
    if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) _agents.push_back(&agent);
    agent._surface = this;
    if (_impl->crowd) AddToCrowd(agent);
}

void NavMeshSurface::Unregister(NavMeshAgent& agent) {
    RemoveFromCrowd(agent);
    std::erase(_agents, &agent);
    agent._surface = nullptr;
}

void NavMeshSurface::AddToCrowd(NavMeshAgent& agent) {
    if (!_impl->crowd || agent._crowdIndex >= 0) return;
    dtPolyRef ref = 0;
    Vector3 at{0.0f};
    const Vector3 here = agent.transform.Position();
    if (!_impl->Nearest(here, {2.0f, settings.agentHeight, 2.0f}, ref, at)) return;
    dtCrowdAgentParams p{};
    p.radius = std::min(agent.radius, _impl->maxAgentRadius);
    p.height = agent.height;
    p.maxAcceleration = agent.acceleration;
    p.maxSpeed = agent._isStopped ? 0.0f : agent._speed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    agent._heldFor = 0.0f;
    agent._yieldFor = 0.0f;
    p.updateFlags = UpdateFlags(agent, false);
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    const float pos[3] = {at.x, at.y, at.z};
    agent._crowdIndex = _impl->crowd->addAgent(pos, &p);
    if (agent._crowdIndex < 0) {
        Log::Warning("NavMeshAgent on {}: the crowd is full ({} agents)", agent.gameObject.Name(), settings.maxAgents);
        return;
    }
    // Standing on the mesh from the first step: a spawn point a little off it is pulled onto it.
    agent.transform.SetPosition(at);
    agent._written = at;
    agent._paramsChanged = false;
    agent._targetChanged = agent._hasDestination;
}

void NavMeshSurface::RemoveFromCrowd(NavMeshAgent& agent) {
    if (_impl->crowd && agent._crowdIndex >= 0) _impl->crowd->removeAgent(agent._crowdIndex);
    agent._crowdIndex = -1;
    agent._velocity = Vector3{0.0f};
}

// --- The crowd

void NavMeshSurface::Start() {
    // Agents made before the surface find it now.
    for (NavMeshAgent* agent : GetScene().FindObjectsOfType<NavMeshAgent>())
        if (agent->IsActiveAndEnabled() && !agent->_surface) Register(*agent);
}

void NavMeshSurface::Update() {
    Step(Time::deltaTime());
}

void NavMeshSurface::OnDisable() {
    for (NavMeshAgent* agent : _agents) RemoveFromCrowd(*agent);
    _dirty = true;
}

void NavMeshSurface::UpdateHeld(NavMeshAgent& agent, float dt) {
    dtCrowd* crowd = _impl->crowd;
    const dtCrowdAgent* a = crowd->getAgent(agent._crowdIndex);
    const bool walking = a->state == DT_CROWDAGENT_STATE_WALKING && a->targetState == DT_CROWDAGENT_TARGET_VALID &&
                         a->params.maxSpeed > 0.0f;
    const float left = dtVdist2D(a->npos, a->targetPos);
    // Within the crowd's slow-down radius of its end an agent is meant to go slower, down to nothing there.
    const float meant = a->params.maxSpeed * std::min(1.0f, left / (2.0f * a->params.radius));
    const bool held =
        walking && left > agent.stoppingDistance && dtSqr(a->vel[0]) + dtSqr(a->vel[2]) < dtSqr(HeldSpeedShare * meant);
    bool changed = false;
    if (agent._yieldFor > 0.0f) {
        agent._yieldFor -= dt;
        if (agent._yieldFor <= 0.0f || !walking) {
            agent._yieldFor = 0.0f;
            changed = true;
        }
    } else if (held) {
        agent._heldFor += dt;
        if (agent._heldFor >= HeldSeconds) {
            agent._heldFor = 0.0f;
            agent._yieldFor = YieldSeconds;
            changed = true;
        }
    } else {
        agent._heldFor = 0.0f;
    }
    if (!changed) return;
    dtCrowdAgentParams p = a->params;
    p.updateFlags = UpdateFlags(agent, agent._yieldFor > 0.0f);
    crowd->updateAgentParameters(agent._crowdIndex, &p);
}

void NavMeshSurface::Step(float dt) {
    if (_bakeHeld > 0)
        --_bakeHeld;
    else if (_dirty)
        Bake();
    dtCrowd* crowd = _impl->crowd;
    if (!crowd) return;
    const Vector3 extents{2.0f, settings.agentHeight, 2.0f};
    for (NavMeshAgent* agent : _agents) {
        if (agent->_crowdIndex >= 0) {
            // Moved by game code since the crowd last put it: start again from there.
            const Vector3 now = agent->transform.Position();
            if (glm::length(Flat(now) - Flat(agent->_written)) > 0.01f) RemoveFromCrowd(*agent);
        }
        if (agent->_crowdIndex < 0) AddToCrowd(*agent);
        const int index = agent->_crowdIndex;
        if (index < 0) continue;
        if (agent->_paramsChanged) {
            dtCrowdAgentParams p = crowd->getAgent(index)->params;
            p.maxSpeed = agent->_isStopped ? 0.0f : agent->_speed;
            p.maxAcceleration = agent->acceleration;
            if (agent->_isStopped) agent->_yieldFor = agent->_heldFor = 0.0f;
            p.updateFlags = UpdateFlags(*agent, agent->_yieldFor > 0.0f);
            crowd->updateAgentParameters(index, &p);
            if (agent->_isStopped) {
                // Stopping is at once, as a walker plants its feet, not a glide to a halt.
                dtCrowdAgent* a = crowd->getEditableAgent(index);
                dtVset(a->vel, 0.0f, 0.0f, 0.0f);
                dtVset(a->dvel, 0.0f, 0.0f, 0.0f);
                dtVset(a->nvel, 0.0f, 0.0f, 0.0f);
                crowd->resetMoveTarget(index);
            } else if (agent->_hasDestination) {
                agent->_targetChanged = true;
            }
            agent->_paramsChanged = false;
        }
        if (agent->_targetChanged) {
            agent->_targetChanged = false;
            dtPolyRef ref = 0;
            Vector3 target{0.0f};
            agent->_targetOnMesh = _impl->Nearest(agent->_destination, extents, ref, target);
            if (agent->_targetOnMesh) agent->_target = target;
            if (agent->_isStopped || !agent->_targetOnMesh) {
                crowd->resetMoveTarget(index);
            } else {
                const float t[3] = {target.x, target.y, target.z};
                crowd->requestMoveTarget(index, ref, t);
            }
        }
    }
    if (dt > 0.0f) crowd->update(dt, nullptr);
    for (NavMeshAgent* agent : _agents) {
        if (agent->_crowdIndex < 0) continue;
        const dtCrowdAgent* a = crowd->getAgent(agent->_crowdIndex);
        const Vector3 at{a->npos[0], a->npos[1], a->npos[2]};
        agent->_velocity = {a->vel[0], a->vel[1], a->vel[2]};
        agent->transform.SetPosition(at);
        agent->_written = at;
        if (dt > 0.0f) UpdateHeld(*agent, dt);
        const Vector3 heading{a->vel[0], 0.0f, a->vel[2]};
        if (agent->updateRotation && glm::length(heading) > 0.1f)
            agent->transform.SetRotation(math::LookRotation(glm::normalize(heading)));
    }
}

}  // namespace engine
