// The CPU half of drawing: which renderers draw, how they batch, what the null renderer counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

// Fills small scenes with renderers, builds a RenderQueue from them and checks the batches and
// instances that come out. A batch names a mesh and a range, first and count, in the queue's one
// list of instances, so the tests walk the batches and look up poses and colours through that
// range. Add is the shared shortcut for an object with a primitive and a material. A queue shows
// the scene as it was at its last Build, so the tests build again after changing something. The
// null renderer is tested through a whole engine frame instead.
MeshRenderer& Add(Scene& scene, PrimitiveType type, Vector4 colour = {1, 1, 1, 1}, Vector3 at = {0, 0, 0}) {
    GameObject& go = scene.CreateGameObject("Thing");
    go.transform.SetPosition(at);
    // The material is new on every call, so the tests that expect one batch also show that
    // separate material objects do not split it.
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
    // The order of the two batches is not assumed: the rounded boxes are recognised by their mesh
    // pointer.
    for (const DrawBatch& b : q.Batches()) {
        total += b.count;
        if (b.mesh == Mesh::Primitive(PrimitiveType::RoundedBox).get()) {
            EXPECT_EQ(b.count, 50u);
            for (std::uint32_t i = 0; i < b.count; ++i) {
                // Matrices are column-major, so column 3 is the translation and its element 0 is
                // x. The copies stand at x = 0 to 49, which sums to 1225; a copy drawn twice in
                // place of another would change the sum.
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
    // Both are in the body's own space, before its scale. With the body scaled by 0.16 in y, the
    // stripe's 1.02 becomes 0.1632, a little more than the body's own factor.
    const Vector3 at{0.32f, 0.1f, -0.2f}, size{0.12f, 1.02f, 1.02f};
    auto body = [&](Vector3 where) -> GameObject& {
        MeshRenderer& r = Add(scene, PrimitiveType::RoundedBox, {1, 1, 1, 1}, where);
        r.transform.SetRotation(math::Euler(10.0f, 35.0f, -5.0f));
        r.transform.SetLocalScale({0.5f, 0.16f, 0.3f});
        return r.gameObject;
    };
    GameObject& withChild = body({1.0f, 0.5f, 2.0f});
    MeshRenderer& child = Add(scene, PrimitiveType::Box, {0, 0, 1, 1});
    // An accent takes an offset and a size but no rotation, so the child likewise gets a local
    // position and scale and no turn of its own.
    child.transform.SetParent(&withChild.transform, false);
    child.transform.SetLocalPosition(at);
    child.transform.SetLocalScale(size);
    GameObject& withAccent = body({1.0f, 0.5f, 2.0f});
    auto& accent = withAccent.AddComponent<MeshAccent>(Mesh::Primitive(PrimitiveType::Box),
                                                       MakeMaterial("m", {0, 0, 1, 1}), at, size);
    // An accent counts as a MeshRenderer, so a lookup by that type finds two on this object, and
    // the single lookup must agree with the first of the list.
    EXPECT_EQ(withAccent.GetComponent<MeshRenderer>(), withAccent.GetComponents<MeshRenderer>().front());
    EXPECT_EQ(withAccent.GetComponents<MeshRenderer>().size(), 2u);  // found with the body's own renderer

    // The bodies are rounded boxes, so filtering on the plain box leaves just the child and the
    // accent. The queue is new on each call and reflects the scene at that moment.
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
    // The one box left is the child, which belongs to the other body.
    EXPECT_EQ(boxes().size(), 1u);
    withAccent.SetActive(true);
    accent.SetEnabled(false);  // or on its own
    EXPECT_EQ(boxes().size(), 1u);
}

TEST(RenderQueueTest, ASharedAccentSetDrawsAsItsAccentsWouldWithEachCopysOwnTintAndGroups) {
    Engine engine;
    Scene& scene = engine.GetScene();
    struct Piece {
        PrimitiveType type;
        Vector4 colour;  // alpha 0: the renderer's own
        Vector3 at, size;
        std::uint8_t group;
    };
    // The two plain boxes differ in opacity, so they land in separate batches although they share
    // a mesh. That gives four batches, one for each piece.
    const Piece pieces[] = {
        {PrimitiveType::RoundedBox, {0, 0, 0, 0}, {0.0f, 0.1f, 0.0f}, {0.5f, 0.16f, 0.3f}, 0},
        {PrimitiveType::Box, {0, 0, 1, 1}, {0.16f, 0.1f, 0.0f}, {0.06f, 0.17f, 0.31f}, 0},
        {PrimitiveType::Box, {0, 0, 1, 0.5f}, {-0.1f, 0.1f, 0.0f}, {0.06f, 0.17f, 0.31f}, 0},  // see-through
        {PrimitiveType::Sphere, {0, 1, 0, 1}, {0.0f, 0.2f, 0.0f}, {0.1f, 0.05f, 0.1f}, 1},
    };
    auto set = std::make_shared<AccentSet>();
    // A null material marks a part that takes the material of whichever MeshAccents draws it.
    for (const Piece& p : pieces)
        set->Add(Mesh::Primitive(p.type), p.colour.a > 0 ? MakeMaterial("m", p.colour) : nullptr, p.at, p.size,
                 p.group);
    auto object = [&](Vector3 where) -> GameObject& {
        GameObject& go = scene.CreateGameObject("Copy");
        go.transform.SetPosition(where);
        go.transform.SetRotation(math::Euler(10.0f, 35.0f, -5.0f));
        go.transform.SetLocalScale({0.9f, 1.1f, 1.0f});
        return go;
    };
    // The same look once as accents of their own, once as the shared set.
    GameObject& withAccents = object({1.0f, 0.5f, 2.0f});
    // Separate accents have no shared material to fall back on, so the piece without a colour is
    // given the same red as the copies below.
    for (const Piece& p : pieces)
        withAccents.AddComponent<MeshAccent>(
            Mesh::Primitive(p.type), MakeMaterial("m", p.colour.a > 0 ? p.colour : Vector4(1, 0, 0, 1)), p.at, p.size);
    GameObject& withSet = object({1.0f, 0.5f, 2.0f});
    auto& copy = withSet.AddComponent<MeshAccents>(set, MakeMaterial("red", {1, 0, 0, 1}));
    auto& other = object({4.0f, 0.0f, 0.0f}).AddComponent<MeshAccents>(set, MakeMaterial("red", {1, 0, 0, 1}));

    struct Drawn {
        const Mesh* mesh;
        Matrix4 model;
        Vector4 colour;
        bool transparent;
    };
    // Flattens the queue batch by batch, keeping the order inside each batch, which the comparison
    // in threes below depends on.
    auto drawn = [&] {
        RenderQueue q;
        q.Build(scene);
        std::vector<Drawn> all;
        for (const DrawBatch& b : q.Batches())
            for (std::uint32_t i = 0; i < b.count; ++i)
                all.push_back(
                    {b.mesh, q.Instances()[b.first + i].model, q.Instances()[b.first + i].color, b.transparent});
        return all;
    };
    // Batches keep the order instances were found in: accents, then the copy, then the other copy.
    std::vector<Drawn> all = drawn();
    // Four pieces on three objects. Each group of three holds one piece: i is the separate accent,
    // i + 1 the copy in the same pose, i + 2 the copy placed elsewhere.
    ASSERT_EQ(all.size(), 12u);
    for (std::size_t i = 0; i < all.size(); i += 3) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].mesh, all[i + 1].mesh);
        EXPECT_EQ(all[i].model, all[i + 1].model);  // the very same matrix, not merely a close one
        EXPECT_EQ(all[i].colour, all[i + 1].colour);
        EXPECT_EQ(all[i].transparent, all[i + 1].transparent);
        EXPECT_EQ(all[i + 2].colour, all[i + 1].colour);
        EXPECT_NE(all[i + 2].model, all[i + 1].model);  // each copy where its own object is
    }

    // A copy re-tinted alone: only its parts without a material follow.
    copy.SetMaterial(MakeMaterial("white", {1, 1, 1, 1}));
    // Draws the scene anew for every count, so changes made between two calls are seen.
    auto count = [&](const Vector4& colour) {
        std::vector<Drawn> now = drawn();
        return std::count_if(now.begin(), now.end(), [&](const Drawn& d) { return d.colour == colour; });
    };
    // White is the copy's rounded box alone. Red remains on the separate accent and on the other
    // copy.
    EXPECT_EQ(count({1, 1, 1, 1}), 1);
    EXPECT_EQ(count({1, 0, 0, 1}), 2);

    // A group hidden on one copy; the set and the other copy are untouched.
    copy.SetGroupShown(1, false);
    // Group 1 holds the green sphere, drawn by all three objects, so hiding it on one copy leaves
    // two.
    EXPECT_FALSE(copy.IsGroupShown(1));
    EXPECT_TRUE(other.IsGroupShown(1));
    EXPECT_EQ(count({0, 1, 0, 1}), 2);
    copy.SetGroupShown(1, true);
    EXPECT_EQ(count({0, 1, 0, 1}), 3);

    // A dissolved-away material hides its parts; a copy disabled or deactivated hides all of them.
    copy.GetMaterial()->SetFloat("_Dissolve", 1.0f);
    // The copy's own material covers one part, so 12 falls to 11. Disabling the other copy takes
    // its 4, leaving 7, and deactivating this one takes its remaining 3, leaving the 4 separate
    // accents.
    EXPECT_EQ(drawn().size(), 11u);
    other.SetEnabled(false);
    EXPECT_EQ(drawn().size(), 7u);
    withSet.SetActive(false);
    EXPECT_EQ(drawn().size(), 4u);
}

TEST(RenderQueueTest, OnlyVisibleRenderersOfThisSceneDraw) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Add(scene, PrimitiveType::Box);                                             // drawn
    Add(scene, PrimitiveType::Box).SetEnabled(false);                           // disabled
    Add(scene, PrimitiveType::Box).gameObject.SetActive(false);                 // inactive
    Add(scene, PrimitiveType::Box, {1, 1, 1, 0});                               // fully transparent
    Add(scene, PrimitiveType::Box).GetMaterial()->SetFloat("_Dissolve", 1.0f);  // dissolved away
    // A renderer without a mesh has to be passed over, not followed through its null pointer.
    Add(scene, PrimitiveType::Box).mesh = nullptr;                              // nothing to draw
    GameObject& parent = scene.CreateGameObject("Parent");
    Add(scene, PrimitiveType::Box).transform.SetParent(&parent.transform);
    parent.SetActive(false);  // inactive through its parent
    // This renderer would be drawn if its scene were the one built, so it shows that Build keeps
    // to the scene it is given.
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
    // Added first, yet it must come last: opacity outranks the order in which objects were found.
    // It also keeps the two boxes from sharing a batch.
    Add(scene, PrimitiveType::Box, {1, 1, 1, 0.5f});
    Add(scene, PrimitiveType::Box);
    Add(scene, PrimitiveType::Sphere).castShadows = false;
    RenderQueue q;
    q.Build(scene);
    ASSERT_EQ(q.Batches().size(), 3u);
    EXPECT_FALSE(q.Batches()[0].transparent);
    EXPECT_FALSE(q.Batches()[1].transparent);
    EXPECT_TRUE(q.Batches()[2].transparent);
    // Just the opaque box counts: the other box is see-through and the sphere has its shadow
    // switched off.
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
    // Having the component is not enough; nothing is drawn before Play.
    EXPECT_TRUE(q.Instances().empty());
    ps.Play();
    // Six frames are 0.1 s, well within the 0.5 s duration, so particles are alive, and the burst
    // of 10 caps their number.
    engine.Run(6, 1.0f / 60.0f);
    q.Build(scene);
    ASSERT_EQ(q.Batches().size(), 1u);
    EXPECT_TRUE(q.Batches()[0].transparent);
    EXPECT_GT(q.Instances().size(), 0u);
    EXPECT_LE(q.Instances().size(), 10u);
    // Another 1.5 s outlasts duration and lifetime together, which make 1 s.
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
    // The counts are filled in by a frame that renders, so the renderer must be added and
    // rendering switched on before Frame runs.
    engine.AddSystem(renderer);
    engine.SetRendering(true);
    engine.Frame(1.0f / 60.0f);
    const RenderStats& s = RenderStats::Last();
    EXPECT_EQ(s.sceneBatches, 2);
    EXPECT_EQ(s.shadowBatches, 1);
    EXPECT_EQ(s.uiBatches, 1);
    // Two scene batches, one shadow batch for the opaque boxes and one for the overlay quad. The
    // instances, 20 boxes and a cylinder, are not counted again for shadows, nor is the quad among
    // them.
    EXPECT_EQ(s.drawCalls, 4);
    EXPECT_EQ(s.instances, 21);
    // The renderer is declared after the engine and so is destroyed first; it is taken out while
    // it still exists.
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
    // Each mesh is an object of its own, with widths from 1.00 to 7.99.
    for (int i = 0; i < 700; ++i) meshes.push_back(MakeMesh(Mesh::Box({1.0f + float(i) * 0.01f, 1.0f, 1.0f})));
    const MaterialRef opaque = MakeMaterial("o", {1, 1, 1, 1}), clear = MakeMaterial("t", {1, 1, 1, 0.5f});
    int n = 0;
    for (int round = 0; round < 3; ++round)
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            GameObject& go = scene.CreateGameObject("R");
            // x records the order of creation: mesh m in a given round stands at round * 700 + m.
            go.transform.SetPosition({float(n++), 0.0f, 0.0f});
            // The choice depends on the mesh alone, so no mesh is split by opacity: 234 batches
            // are transparent, 466 opaque and 700 in all.
            go.AddComponent<MeshRenderer>(meshes[m], m % 3 == 0 ? clear : opaque);
        }
    RenderQueue q;
    // The same queue is built twice, so anything left over from the first build would spoil the
    // counts or the order.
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
            // A mesh that is not found gives 700, which the assertion below rejects before m is
            // used.
            const auto m = static_cast<std::size_t>(
                std::find_if(meshes.begin(), meshes.end(), [&](const MeshRef& r) { return r.get() == b.mesh; }) -
                meshes.begin());
            ASSERT_LT(m, meshes.size());
            EXPECT_EQ(b.transparent, m % 3 == 0);
            // Mesh 5, for example, must list x = 5, 705 and 1405, in that order.
            for (std::uint32_t k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(q.Instances()[b.first + k].model[3][0], float(k * meshes.size() + m));
        }
    }
}

}  // namespace
