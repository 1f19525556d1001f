// The CPU half of drawing: which renderers draw, how they batch, what the null renderer counts.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

MeshRenderer& Add(Scene& scene, PrimitiveType type, Vector4 colour = {1, 1, 1, 1}, Vector3 at = {0, 0, 0}) {
    GameObject& go = scene.CreateGameObject("Thing");
    go.transform.SetPosition(at);
    return go.AddComponent<MeshRenderer>(Mesh::Primitive(type), MakeMaterial("m", colour));
}

TEST(RenderQueueTest, RepeatedMeshesShareOneBatchWithTheirOwnPoses) {
    Engine engine;
    Scene& scene = engine.GetScene();
    for (int i = 0; i < 50; ++i) Add(scene, PrimitiveType::RoundedBox, {0, 1, 0, 1}, {float(i), 0, 0});
    for (int i = 0; i < 3; ++i) Add(scene, PrimitiveType::Sphere);
    RenderQueue q;
    q.Build(scene);
    ASSERT_EQ(q.Batches().size(), 2u);
    ASSERT_EQ(q.Instances().size(), 53u);
    std::uint32_t total = 0;
    float xs = 0.0f;
    for (const DrawBatch& b : q.Batches()) {
        total += b.count;
        if (b.mesh == Mesh::Primitive(PrimitiveType::RoundedBox).get()) {
            EXPECT_EQ(b.count, 50u);
            for (std::uint32_t i = 0; i < b.count; ++i) {
                xs += q.Instances()[b.first + i].model[3][0];
                EXPECT_EQ(q.Instances()[b.first + i].color, Vector4(0, 1, 0, 1));
            }
        }
    }
    EXPECT_EQ(total, 53u);
    EXPECT_FLOAT_EQ(xs, 49.0f * 50.0f / 2.0f);  // every copy's own position, none lost or doubled
}

TEST(RenderQueueTest, AnAccentDrawsWhereAChildWithItsPoseWouldAndGoesWithItsObject) {
    // A turned, scaled body with a stripe: once as a child object, once as an accent of the body.
    Engine engine;
    Scene& scene = engine.GetScene();
    const Vector3 at{0.32f, 0.1f, -0.2f}, size{0.12f, 1.02f, 1.02f};
    auto body = [&](Vector3 where) -> GameObject& {
        MeshRenderer& r = Add(scene, PrimitiveType::RoundedBox, {1, 1, 1, 1}, where);
        r.transform.SetRotation(math::Euler(10.0f, 35.0f, -5.0f));
        r.transform.SetLocalScale({0.5f, 0.16f, 0.3f});
        return r.gameObject;
    };
    GameObject& withChild = body({1.0f, 0.5f, 2.0f});
    MeshRenderer& child = Add(scene, PrimitiveType::Box, {0, 0, 1, 1});
    child.transform.SetParent(&withChild.transform, false);
    child.transform.SetLocalPosition(at);
    child.transform.SetLocalScale(size);
    GameObject& withAccent = body({1.0f, 0.5f, 2.0f});
    auto& accent = withAccent.AddComponent<MeshAccent>(Mesh::Primitive(PrimitiveType::Box),
                                                       MakeMaterial("m", {0, 0, 1, 1}), at, size);
    EXPECT_EQ(withAccent.GetComponent<MeshRenderer>(), withAccent.GetComponents<MeshRenderer>().front());
    EXPECT_EQ(withAccent.GetComponents<MeshRenderer>().size(), 2u);  // found with the body's own renderer

    auto boxes = [&] {
        RenderQueue q;
        q.Build(scene);
        std::vector<Matrix4> models;
        for (const DrawBatch& b : q.Batches())
            if (b.mesh == Mesh::Primitive(PrimitiveType::Box).get())
                for (std::uint32_t i = 0; i < b.count; ++i) models.push_back(q.Instances()[b.first + i].model);
        return models;
    };
    std::vector<Matrix4> models = boxes();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0], models[1]);  // the very same matrix, not merely a close one

    withAccent.transform.SetPosition({-3.0f, 0.0f, 1.0f});  // follows its object
    withChild.transform.SetPosition({-3.0f, 0.0f, 1.0f});
    models = boxes();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0], models[1]);

    withAccent.SetActive(false);  // hides with it
    EXPECT_EQ(boxes().size(), 1u);
    withAccent.SetActive(true);
    accent.SetEnabled(false);  // or on its own
    EXPECT_EQ(boxes().size(), 1u);
}

TEST(RenderQueueTest, OnlyVisibleRenderersOfThisSceneDraw) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Add(scene, PrimitiveType::Box);                                             // drawn
    Add(scene, PrimitiveType::Box).SetEnabled(false);                           // disabled
    Add(scene, PrimitiveType::Box).gameObject.SetActive(false);                 // inactive
    Add(scene, PrimitiveType::Box, {1, 1, 1, 0});                               // fully transparent
    Add(scene, PrimitiveType::Box).GetMaterial()->SetFloat("_Dissolve", 1.0f);  // dissolved away
    Add(scene, PrimitiveType::Box).mesh = nullptr;                              // nothing to draw
    GameObject& parent = scene.CreateGameObject("Parent");
    Add(scene, PrimitiveType::Box).transform.SetParent(&parent.transform);
    parent.SetActive(false);  // inactive through its parent
    Scene other;
    other.CreateGameObject("Elsewhere").AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box));

    RenderQueue q;
    q.Build(scene);
    EXPECT_EQ(q.Instances().size(), 1u);
    other.DestroyAll();
}

TEST(RenderQueueTest, TransparentAfterOpaqueAndShadowsOnlyFromOpaqueCasters) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Add(scene, PrimitiveType::Box, {1, 1, 1, 0.5f});
    Add(scene, PrimitiveType::Box);
    Add(scene, PrimitiveType::Sphere).castShadows = false;
    RenderQueue q;
    q.Build(scene);
    ASSERT_EQ(q.Batches().size(), 3u);
    EXPECT_FALSE(q.Batches()[0].transparent);
    EXPECT_FALSE(q.Batches()[1].transparent);
    EXPECT_TRUE(q.Batches()[2].transparent);
    EXPECT_EQ(q.ShadowBatchCount(), 1);
}

TEST(RenderQueueTest, PlayingParticlesDrawAsOneBatchAndStopWhenDone) {
    Engine engine;
    Scene& scene = engine.GetScene();
    GameObject& fx = scene.CreateGameObject("Sparkle");
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.burstCount = 10;
    ps.duration = 0.5f;
    ps.lifetime = 0.5f;
    RenderQueue q;
    q.Build(scene);
    EXPECT_TRUE(q.Instances().empty());
    ps.Play();
    engine.Run(6, 1.0f / 60.0f);
    q.Build(scene);
    ASSERT_EQ(q.Batches().size(), 1u);
    EXPECT_TRUE(q.Batches()[0].transparent);
    EXPECT_GT(q.Instances().size(), 0u);
    EXPECT_LE(q.Instances().size(), 10u);
    engine.Run(90, 1.0f / 60.0f);
    EXPECT_FALSE(fx.ActiveSelf());  // a finished one-shot effect switches itself off
    q.Build(scene);
    EXPECT_TRUE(q.Instances().empty());
}

TEST(RenderQueueTest, NullRendererCountsTheDrawCallsItWouldMake) {
    Engine engine;
    Scene& scene = engine.GetScene();
    for (int i = 0; i < 20; ++i) Add(scene, PrimitiveType::Box);
    Add(scene, PrimitiveType::Cylinder, {1, 1, 1, 0.5f});
    NullRenderer renderer;
    renderer.overlays.push_back([](Batch2D& b) {
        const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        b.Quad(nullptr, corners, {0, 0}, {1, 1}, 0xFFFFFFFFu);
    });
    engine.AddSystem(renderer);
    engine.SetRendering(true);
    engine.Frame(1.0f / 60.0f);
    const RenderStats& s = RenderStats::Last();
    EXPECT_EQ(s.sceneBatches, 2);
    EXPECT_EQ(s.shadowBatches, 1);
    EXPECT_EQ(s.uiBatches, 1);
    EXPECT_EQ(s.drawCalls, 4);
    EXPECT_EQ(s.instances, 21);
    engine.RemoveSystem(renderer);
}

}  // namespace

namespace {

// Hundreds of meshes met in an interleaved order, as a shop full of different models is: every batch holds
// exactly its mesh's instances in the order they were found, opaque batches before transparent ones, and a
// second build of the same scene gives the same batches.
TEST(RenderQueueTest, ManyMeshesInterleavedKeepTheirInstancesTogetherAndInOrder) {
    Engine engine;
    Scene& scene = engine.GetScene();
    std::vector<MeshRef> meshes;
    for (int i = 0; i < 700; ++i) meshes.push_back(MakeMesh(Mesh::Box({1.0f + float(i) * 0.01f, 1.0f, 1.0f})));
    const MaterialRef opaque = MakeMaterial("o", {1, 1, 1, 1}), clear = MakeMaterial("t", {1, 1, 1, 0.5f});
    int n = 0;
    for (int round = 0; round < 3; ++round)
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            GameObject& go = scene.CreateGameObject("R");
            go.transform.SetPosition({float(n++), 0.0f, 0.0f});
            go.AddComponent<MeshRenderer>(meshes[m], m % 3 == 0 ? clear : opaque);
        }
    RenderQueue q;
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE("build " + std::to_string(build));
        q.Build(scene);
        ASSERT_EQ(q.Batches().size(), meshes.size());
        ASSERT_EQ(q.Instances().size(), meshes.size() * 3);
        bool seenTransparent = false;
        std::uint32_t next = 0;
        for (const DrawBatch& b : q.Batches()) {
            EXPECT_EQ(b.first, next);  // batches tile the instances
            next += b.count;
            ASSERT_EQ(b.count, 3u);
            EXPECT_FALSE(seenTransparent && !b.transparent) << "an opaque batch after a transparent one";
            seenTransparent = seenTransparent || b.transparent;
            const auto m = static_cast<std::size_t>(
                std::find_if(meshes.begin(), meshes.end(), [&](const MeshRef& r) { return r.get() == b.mesh; }) -
                meshes.begin());
            ASSERT_LT(m, meshes.size());
            EXPECT_EQ(b.transparent, m % 3 == 0);
            for (std::uint32_t k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(q.Instances()[b.first + k].model[3][0], float(k * meshes.size() + m));
        }
    }
}

}  // namespace
