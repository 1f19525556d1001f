// The CPU half of drawing: walks a scene's renderers and particles and groups them into instanced batches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class Scene;
class MeshAccents;

// Per-instance data as uploaded: the model matrix, the colour, and parameters (x = "_Dissolve").
struct InstanceData {
    Matrix4 model;
    Vector4 color;
    Vector4 params;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    std::uint32_t first = 0;  // into Instances()
    std::uint32_t count = 0;
    bool castShadows = true;
    bool transparent = false;
    bool silhouette = false;  // opaque only: also drawn where hidden, after everything else opaque
};

struct RenderStats {
    int drawCalls = 0;     // everything sent to the GPU in a frame: shadow, scene and UI draws
    int sceneBatches = 0;  // instanced draws of the main pass
    int shadowBatches = 0;
    int uiBatches = 0;
    int silhouetteBatches = 0;  // the extra draws of what shows through whatever hides it
    int instances = 0;
    // Figures of the last frame drawn (or counted, headless) in the current engine context.
    static RenderStats& Last();
};

class RenderQueue {
public:
    RenderQueue();
    // Rebuilds the batches from what `scene` holds now. Allocation-free once the vectors have grown.
    void Build(const Scene& scene);

    const std::vector<DrawBatch>& Batches() const { return _batches; }
    const std::vector<InstanceData>& Instances() const { return _instances; }
    int ShadowBatchCount() const;
    int SilhouetteBatchCount() const;
    // The meshes the batches point at stay alive until the next Build.
    void KeepAlive(const MeshRef& mesh);

private:
    struct Source {
        const Mesh* mesh;
        Matrix4 model;
        Vector4 color;
        Vector4 params;
        std::uint32_t bucket;  // into _buckets
    };
    struct Bucket {
        std::uint64_t key;
        const Mesh* mesh;
        std::uint32_t next;  // where its next instance goes
    };
    struct Slot {
        std::uint64_t key;
        std::uint32_t bucket;
        std::uint32_t stamp;  // a slot of an earlier build is empty
    };
    void Add(const Mesh* mesh, const Matrix4& model, const Vector4& color, const Vector4& params, bool transparent,
             bool castShadows, bool silhouette);
    std::uint32_t BucketOf(std::uint64_t key, const Mesh* mesh);
    void AddSet(const MeshAccents& renderer);
    void AddParticles(const Scene& scene);

    std::vector<Source> _sources;
    std::vector<Bucket> _buckets;
    std::vector<std::uint32_t> _order;  // bucket indices by key
    std::vector<Slot> _slots;           // key → bucket, open addressing; a power of two long
    std::uint32_t _stamp = 0;
    std::vector<DrawBatch> _batches;
    std::vector<InstanceData> _instances;
    std::vector<MeshRef> _alive;
};

}  // namespace engine
