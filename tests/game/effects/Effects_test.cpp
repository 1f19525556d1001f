// The small scene behaviours: the shake and its exact return, dissolve timing, normal smoothing and its
// re-runs, the inverted collider, camera facing, the self timers on pooled effects, and the rotators.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "game/core/ObjectPoolManager.h"
#include "game/effects/DissolveScript.h"
#include "game/effects/ItemRotate.h"
#include "game/effects/LookAtMainCamera.h"
#include "game/effects/NormalSmoothing.h"
#include "game/effects/RandomRota.h"
#include "game/effects/ReverseMeshCollider.h"
#include "game/effects/SelfDestroyTimer.h"
#include "game/effects/SelfInactiveTimer.h"
#include "game/effects/SmoothNormals.h"
#include "game/effects/Vibrator.h"
#include "tests/support/FreshGameState.h"

namespace {

using engine::Vector3;

// The fixture tests put a behaviour on objects in a new engine's scene, set its fields, step
// frames by hand and compare transforms, materials, meshes or colliders with values worked out
// beforehand. Object makes a named object at a place, and Seconds turns a time into frames of 1/60
// s. Much hangs on when a behaviour first acts: some act as they are added, others by the first
// frame, which decides whether a field set after AddComponent still counts for that first action.
// The plain tests call the mesh helpers directly, with no engine.
class EffectsTest : public ::testing::Test {
protected:
    engine::GameObject& Object(const char* name, Vector3 at = Vector3(0.0f)) {
        engine::GameObject& go = engine.GetScene().CreateGameObject(name);
        go.transform.SetLocalPosition(at);
        return go;
    }
    // Runs frames of 1/60 s until `seconds` have passed.
    void Seconds(float seconds) { engine.Run(static_cast<int>(std::lround(seconds * 60.0f)), 1.0f / 60.0f); }

    testing_support::FreshGameState state;
    engine::Engine engine;
};

// --- Vibrator

TEST_F(EffectsTest, VibratorSwingsAlongItsTurnedAxisAndReturnsExactlyWhenDisabled) {
    const Vector3 home{1.0f, 0.5f, 2.0f};
    engine::GameObject& machine = Object("machine", home);
    auto& vibrator = machine.AddComponent<game::Vibrator>();
    vibrator.moveAngleOffset = 110.0f;  // 90 degrees about y after the 20 degrees tilt: along -z
    // Adding the component has already enabled it with its default angle, so it must go off and on
    // again before the new offset counts.
    vibrator.SetEnabled(false);
    vibrator.SetEnabled(true);  // the angle is read at every enable
    float furthest = 0.0f, offAxis = 0.0f;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.0f / 60.0f);
        const Vector3 d = machine.transform.LocalPosition() - home;
        furthest = std::max(furthest, std::fabs(d.z));
        // Sums the drift on the two axes the swing should not touch; with the axis along z both
        // stay at zero but for rounding.
        offAxis = std::max(offAxis, std::fabs(d.x) + std::fabs(d.y));
    }
    EXPECT_NEAR(furthest, 0.04f, 0.004f);  // half the distance each way
    EXPECT_LT(offAxis, 1e-5f);

    // Halfway through a swing: back to the very spot, and it stays there.
    engine.Run(4, 1.0f / 60.0f);
    // The machine must be away from home at this moment, or the exact return checked next would
    // prove nothing.
    ASSERT_NE(machine.transform.LocalPosition(), home);
    vibrator.SetEnabled(false);
    EXPECT_EQ(machine.transform.LocalPosition(), home);
    EXPECT_FALSE(vibrator.IsShaking());
    engine.Run(10, 1.0f / 60.0f);
    EXPECT_EQ(machine.transform.LocalPosition(), home);

    // Enabled again, it starts over with the first swing (towards -z), not where the old one stopped.
    vibrator.SetEnabled(true);
    engine.Frame(1.0f / 60.0f);
    const Vector3 d = machine.transform.LocalPosition() - home;
    // One frame after the restart the machine is on the negative side and has covered less than
    // half of the 0.04 reach, as a swing begun from home would.
    EXPECT_LT(d.z, 0.0f);
    EXPECT_GT(d.z, -0.02f);

    // Deactivating the object is a disable too.
    engine.Run(5, 1.0f / 60.0f);
    machine.SetActive(false);
    EXPECT_EQ(machine.transform.LocalPosition(), home);
}

TEST_F(EffectsTest, VibratorRemembersWhereItWasCreatedNotWhereItWasLastEnabled) {
    engine::GameObject& machine = Object("machine", {0.0f, 0.0f, 0.0f});
    auto& vibrator = machine.AddComponent<game::Vibrator>();
    engine.Run(7, 1.0f / 60.0f);
    vibrator.SetEnabled(false);
    vibrator.SetEnabled(true);
    engine.Run(100, 1.0f / 60.0f);
    for (int i = 0; i < 24; ++i) {
        engine.Frame(1.0f / 60.0f);
        // The limit is the 0.04 reach measured from the creation point, plus a sliver for
        // rounding. A home read again from a displaced position would carry one end of the swing
        // past it.
        EXPECT_LE(glm::length(machine.transform.LocalPosition()), 0.0401f);
    }
}

// --- DissolveScript

TEST_F(EffectsTest, DissolveReachesItsEndAfterTheDelayThenLeavesTheParameterAlone) {
    auto shared = engine::MakeMaterial("skin", {1, 1, 1, 1});
    engine::GameObject& model = Object("model");
    engine::GameObject& part = Object("part");
    part.transform.SetParent(&model.transform);
    auto& a = model.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), shared);
    auto& b = part.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), shared);
    engine::GameObject& sparks = Object("sparks");
    sparks.transform.SetParent(&model.transform);
    auto& particles = sparks.AddComponent<engine::ParticleSystem>();
    auto& dissolve = model.AddComponent<game::DissolveScript>();
    dissolve.startDissolveValue = 0.2f;
    dissolve.endDissolveValue = 1.0f;
    dissolve.delay = 2.0f;
    // The first frame collects the renderers of the object and its child, gives them their own
    // materials and writes the start value. The fields above must be set before it runs.
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(dissolve.skin.size(), 2u);
    EXPECT_NE(a.GetMaterial(), shared);  // each renderer dissolves its own copy
    EXPECT_EQ(shared->floats.count("_Dissolve"), 0u);
    // The fallback of -1 tells a parameter that was never written from one that holds the start
    // value.
    EXPECT_FLOAT_EQ(b.GetMaterial()->GetFloat("_Dissolve", -1.0f), 0.2f);
    EXPECT_FALSE(particles.IsPlaying());

    dissolve.LaunchDissolve();
    EXPECT_TRUE(particles.IsPlaying());
    Seconds(1.0f);
    // Halfway through the 2 s delay the value is halfway along: 0.2 + (1.0 - 0.2) * 0.5 = 0.6.
    EXPECT_NEAR(a.GetMaterial()->GetFloat("_Dissolve"), 0.6f, 0.01f);
    EXPECT_TRUE(dissolve.action);
    // Brings the total to 123 frames, 2.05 s, just past the delay. The value must then sit exactly
    // on the end value, with no overshoot.
    Seconds(1.05f);
    EXPECT_FLOAT_EQ(a.GetMaterial()->GetFloat("_Dissolve"), 1.0f);
    EXPECT_FLOAT_EQ(b.GetMaterial()->GetFloat("_Dissolve"), 1.0f);
    EXPECT_FALSE(dissolve.action);
    a.GetMaterial()->SetFloat("_Dissolve", 0.5f);  // someone else's value now
    Seconds(0.5f);
    // With action false the script no longer writes the parameter, so 30 more frames leave the
    // foreign value alone.
    EXPECT_FLOAT_EQ(a.GetMaterial()->GetFloat("_Dissolve"), 0.5f);

    // A second launch starts over from the start value.
    dissolve.LaunchDissolve();
    engine.Frame(1.0f / 60.0f);
    // One frame in, the value should be about 0.2 + 0.8 / 120 = 0.207. Carrying on from the 0.5
    // left above would fail this.
    EXPECT_LT(a.GetMaterial()->GetFloat("_Dissolve"), 0.25f);
}

TEST_F(EffectsTest, DissolveWithoutParticlesOrDelayStillDissolves) {
    engine::GameObject& model = Object("model");
    auto& r = model.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box));
    auto& dissolve = model.AddComponent<game::DissolveScript>();
    // With no delay there is no span to interpolate over, so the first frame after the launch has
    // to land on the end value and finish.
    dissolve.delay = 0.0f;
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(dissolve.particles);
    dissolve.LaunchDissolve();
    engine.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(r.GetMaterial()->GetFloat("_Dissolve", -1.0f), 1.0f);
    EXPECT_FALSE(dissolve.action);
}

// --- Normal smoothing

TEST(NormalSmoothing, TheAngleDecidesWhichEdgesStayHard) {
    // A 24-sided cylinder: neighbouring sides are 15 degrees apart, sides and caps 90.
    struct Case {
        float angle;
        bool sidesSmooth;
        bool capsSmooth;
    };
    // The three angles lie on either side of the two edge kinds: 5 is under both 15 and 90
    // degrees, 30 is between them and 100 is over both.
    for (const Case& c : {Case{5.0f, false, false}, Case{30.0f, true, false}, Case{100.0f, true, true}}) {
        engine::Mesh mesh = engine::Mesh::Cylinder(0.5f, 1.0f, 24);
        game::RecalculateNormals(mesh, c.angle);
        bool anySmoothSide = false, capsBlend = false, allFacetedSides = true;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const auto& va = mesh.vertices[mesh.indices[t]];
            const auto& vb = mesh.vertices[mesh.indices[t + 1]];
            const auto& vc = mesh.vertices[mesh.indices[t + 2]];
            // Triangles here wind so that (c - a) x (b - a) points outward, the reverse of the
            // more common operand order. Swapping the operands would turn every face normal round
            // and spoil the dot products below.
            const Vector3 face = glm::normalize(glm::cross(vc.position - va.position, vb.position - va.position));
            for (const auto* v : {&va, &vb, &vc}) {
                EXPECT_NEAR(glm::length(v->normal), 1.0f, 1e-4f);
                // Side faces have a normal with y near 0 and caps one near 1 or -1, so 0.5 parts
                // them cleanly.
                if (std::fabs(face.y) < 0.5f) {  // a side
                    // Blending two sides 15 degrees apart turns the normal 7.5 degrees off each
                    // face, a dot product of about 0.991. That is well under 0.999, while a hard
                    // edge gives about 1.
                    anySmoothSide = anySmoothSide || glm::dot(v->normal, face) < 0.999f;
                    capsBlend = capsBlend || std::fabs(v->normal.y) > 1e-4f;  // bent towards a cap
                    allFacetedSides = allFacetedSides && glm::dot(v->normal, face) > 0.9999f;
                } else if (std::fabs(v->normal.y) < 0.9999f) {
                    // A cap corner whose normal is not straight up or down has been blended with
                    // the sides.
                    capsBlend = true;
                }
            }
        }
        EXPECT_EQ(anySmoothSide, c.sidesSmooth) << c.angle;
        EXPECT_EQ(allFacetedSides, !c.sidesSmooth) << c.angle;
        EXPECT_EQ(capsBlend, c.capsSmooth) << c.angle;
    }
}

TEST(NormalSmoothing, AVertexSharedAcrossAHardEdgeIsSplitAndTrianglesKeepTheirPositions) {
    // Two triangles folded 90 degrees along a shared edge, sharing its two vertices.
    engine::Mesh mesh;
    // Corners 0 and 1 are the shared edge. Corner 2 makes a face that looks up along y and corner
    // 3 one that looks along -z; the normals given here are placeholders for the recalculation to
    // replace.
    mesh.vertices = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{0, -1, 0}, {0, 1, 0}}};
    mesh.indices = {0, 1, 2, 0, 3, 1};
    std::vector<Vector3> before;
    for (auto i : mesh.indices) before.push_back(mesh.vertices[i].position);
    game::RecalculateNormals(mesh, 45.0f);
    // At 45 degrees the 90 degree fold stays hard, so corners 0 and 1 are doubled: 4 + 2 = 6.
    EXPECT_EQ(mesh.vertices.size(), 6u);  // the edge's two vertices, once per face
    // Splitting may renumber the corners but must keep the index order, so each index slot still
    // leads to the position it had before.
    for (std::size_t k = 0; k < mesh.indices.size(); ++k) EXPECT_EQ(mesh.vertices[mesh.indices[k]].position, before[k]);
    EXPECT_EQ(mesh.vertices[mesh.indices[0]].normal, Vector3(0, 1, 0));
    EXPECT_EQ(mesh.vertices[mesh.indices[3]].normal, Vector3(0, 0, -1));
    // The mesh is already split by now, so blending across the fold needs corners matched by
    // position rather than by index. The sum of (0, 1, 0) and (0, 0, -1), made unit length, has
    // components of sqrt(0.5).
    game::RecalculateNormals(mesh, 120.0f);
    const Vector3 shared = mesh.vertices[mesh.indices[0]].normal;
    EXPECT_NEAR(shared.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(shared.z, -std::sqrt(0.5f), 1e-5f);
}

TEST(SmoothNormals, CopyMeshRefusesMissingMeshesByNameAndCopiesEverythingElse) {
    engine::Mesh source = engine::Mesh::Box({1, 2, 3});
    source.name = "crate";
    engine::Mesh destination = engine::Mesh::Sphere(1.0f);
    const std::pair<const engine::Mesh*, engine::Mesh*> nulls[] = {
        {nullptr, &destination}, {nullptr, nullptr}, {&source, nullptr}};
    // With both meshes missing the source is the one reported, so it has to be checked first.
    const char* names[] = {"source", "source", "destination"};
    for (int i = 0; i < 3; ++i) {
        try {
            game::SmoothNormals::CopyMesh(nulls[i].first, nulls[i].second);
            // This records a failure without throwing, so the loop still goes through the
            // remaining cases.
            ADD_FAILURE() << "no error for case " << i;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), names[i]);
        }
    }
    const auto version = destination.Version();
    game::SmoothNormals::CopyMesh(&source, &destination);
    EXPECT_EQ(destination.name, "crate");
    EXPECT_EQ(destination.indices, source.indices);
    ASSERT_EQ(destination.vertices.size(), source.vertices.size());
    EXPECT_EQ(destination.vertices[5].position, source.vertices[5].position);
    EXPECT_NE(destination.Id(), source.Id());  // still its own mesh on the GPU
    // The copy keeps the destination's identity but raises its version, the sign that its contents
    // have changed.
    EXPECT_GT(destination.Version(), version);
}

TEST_F(EffectsTest, SmoothNormalsWorksOnCopiesSmoothsAgainOnlyWhenTheAngleChangesAndRestoresOnDestroy) {
    const engine::MeshRef cylinder = engine::MakeMesh(engine::Mesh::Cylinder(0.5f, 1.0f, 24));
    const std::vector<engine::Vertex> pristine = cylinder->vertices;
    engine::GameObject& model = Object("model");
    engine::GameObject& child = Object("child");
    child.transform.SetParent(&model.transform);
    auto& a = model.AddComponent<engine::MeshRenderer>(cylinder);
    auto& b = child.AddComponent<engine::MeshRenderer>(cylinder);
    auto& smooth = model.AddComponent<game::SmoothNormals>();
    smooth.angle = 30.0f;
    // The first smoothing runs inside AddComponent and so used the default angle; the 30 set above
    // comes too late for it.
    EXPECT_EQ(smooth.SmoothCount(), 1);  // at creation
    ASSERT_EQ(smooth.mfs.size(), 2u);
    EXPECT_NE(a.mesh, cylinder);
    // The two renderers began with the same mesh, and each must end with a copy of its own.
    EXPECT_NE(a.mesh, b.mesh);
    EXPECT_EQ(cylinder->vertices.size(), pristine.size());  // the shared mesh is never edited

    engine.Run(5, 1.0f / 60.0f);
    EXPECT_EQ(smooth.SmoothCount(), 2);  // the angle set after creation is picked up once
    const auto smoothedVersion = a.mesh->Version();
    engine.Run(5, 1.0f / 60.0f);
    EXPECT_EQ(smooth.SmoothCount(), 2);
    // As a float this is the next value above 30, so an exact comparison would see a change and
    // smooth again. The check has to allow a tolerance.
    smooth.angle = 30.000001f;  // approximately the same
    engine.Run(2, 1.0f / 60.0f);
    EXPECT_EQ(smooth.SmoothCount(), 2);
    smooth.angle = 5.0f;
    engine.Run(3, 1.0f / 60.0f);
    EXPECT_EQ(smooth.SmoothCount(), 3);
    EXPECT_GT(a.mesh->Version(), smoothedVersion);

    engine.GetScene().Destroy(smooth);
    // The frame lets the destruction take effect, after which both renderers hold the original
    // shared mesh again.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(a.mesh, cylinder);
    EXPECT_EQ(b.mesh, cylinder);
}

TEST_F(EffectsTest, SmoothNormalsCreatedWithItsAngleSmoothsOnceAndThenNotAgain) {
    engine::GameObject& model = Object("model");
    model.SetActive(false);  // so the angle is set before it wakes
    model.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Sphere));
    auto& smooth = model.AddComponent<game::SmoothNormals>();
    smooth.angle = 45.0f;
    // Waking is what triggers the first smoothing here, and the angle is already 45. The following
    // frames find no change, so the count stays at 1, unlike the test above.
    model.SetActive(true);
    engine.Run(10, 1.0f / 60.0f);
    EXPECT_EQ(smooth.SmoothCount(), 1);
}

// --- ReverseMeshCollider

TEST_F(EffectsTest, ReverseMeshColliderHoldsBodiesInsideTheHollowAndRemovesTheOldColliders) {
    engine::GameObject& room = Object("room", {5.0f, 0.0f, 0.0f});
    room.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box));
    // The unit box becomes 4 wide in x and z, which puts the walls 2 units from the centre at x =
    // 5, z = 0.
    room.transform.SetLocalScale({4.0f, 2.0f, 4.0f});
    engine::ColliderDef solid;
    solid.size = {1.0f, 1.0f, 1.0f};
    room.AddComponent<engine::Collider>(solid);
    auto& reverse = room.AddComponent<game::ReverseMeshCollider>();

    engine::GameObject& walker = Object("walker", {5.0f, 0.0f, 0.0f});
    engine::RigidbodyDef rd;
    rd.constraints = engine::RigidbodyConstraints::FreezeRotation;
    auto& body = walker.AddComponent<engine::Rigidbody>(rd);
    engine::ColliderDef circle;
    circle.shape = engine::ColliderShape::Circle;
    circle.radius = 0.3f;
    walker.AddComponent<engine::Collider>(circle);

    // The exchange of colliders is expected by the end of this first frame.
    engine.Frame(0.02f);
    auto colliders = room.GetComponents<engine::Collider>();
    ASSERT_EQ(colliders.size(), 1u);  // the solid box is gone, the outline is in
    EXPECT_EQ(colliders[0]->shape, engine::ColliderShape::Outline);
    EXPECT_FALSE(reverse.removeExistingColliders && colliders[0]->shape == engine::ColliderShape::Box);
    // The box is turned inside out: its bottom now looks up, into the room.
    const auto* mesh = room.GetComponent<engine::MeshRenderer>()->mesh.get();
    const auto& v0 = mesh->vertices[mesh->indices[0]];
    const Vector3 face = glm::cross(mesh->vertices[mesh->indices[2]].position - v0.position,
                                    mesh->vertices[mesh->indices[1]].position - v0.position);
    // The mesh is centred on its origin, so a face normal pointing against the corner's own
    // position looks inward.
    EXPECT_LT(glm::dot(face, v0.position), 0.0f);

    for (int i = 0; i < 150; ++i) {
        // The speed is set anew before every step because hitting a wall would change it.
        // Unhindered, 3 s at 4 units a second would carry the walker 12 units in x, far outside
        // the room; z is pushed one way for 1.5 s and then the other.
        body.SetVelocity({4.0f, 0.0f, i < 75 ? 3.0f : -3.0f});
        engine.Frame(0.02f);
        EXPECT_LT(std::fabs(walker.transform.Position().x - 5.0f), 2.0f);
        EXPECT_LT(std::fabs(walker.transform.Position().z), 2.0f);
    }
}

TEST_F(EffectsTest, ReverseMeshColliderKeepsOtherCollidersWhenAskedAndWarnsWithoutAFloor) {
    engine::GameObject& room = Object("room");
    room.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box));
    room.AddComponent<engine::Collider>();
    auto& reverse = room.AddComponent<game::ReverseMeshCollider>();
    // Set before the first frame, when the old colliders would otherwise be removed. The box and
    // the new outline together make two.
    reverse.removeExistingColliders = false;
    engine.Frame(0.02f);
    EXPECT_EQ(room.GetComponents<engine::Collider>().size(), 2u);

    // A floor plane turned over looks down: nothing to stand in, so no collider and a warning.
    engine::LogCapture log;
    engine::GameObject& sheet = Object("sheet");
    sheet.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Plane));
    auto& flat = sheet.AddComponent<game::ReverseMeshCollider>();
    // Called directly, so the result can be checked without waiting for a frame.
    EXPECT_EQ(flat.CreateInvertedMeshCollider(), nullptr);
    EXPECT_TRUE(log.Contains("sheet"));
    // An object with no mesh to invert also gives null.
    EXPECT_EQ(Object("bare").AddComponent<game::ReverseMeshCollider>().CreateInvertedMeshCollider(), nullptr);
}

TEST(ReverseMeshCollider, TheFloorOutlineOfAnInvertedBoxIsOneLoopRoundItsBottom) {
    engine::Mesh box = engine::Mesh::Box({4, 2, 6});
    // Reversing the whole list turns each triangle's winding round, as 0 1 2 becomes 2 1 0, and
    // the order of the triangles along with it. The bottom then faces up and counts as floor.
    std::reverse(box.indices.begin(), box.indices.end());
    const auto loops = game::ReverseMeshCollider::FloorOutline(box);
    ASSERT_EQ(loops.size(), 1u);
    // The diagonal between the bottom's two triangles is an inner edge and must not show up, which
    // leaves the four corners.
    ASSERT_EQ(loops[0].size(), 4u);
    float area = 0.0f;  // shoelace on (x, z): negative is counter-clockwise seen from above
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& p = loops[0][i];
        const auto& q = loops[0][(i + 1) % 4];
        EXPECT_FLOAT_EQ(std::fabs(p.x), 2.0f);
        // The outline is two-dimensional, so its y holds the mesh's z: half of 6 is 3.
        EXPECT_FLOAT_EQ(std::fabs(p.y), 3.0f);
        area += p.x * q.y - q.x * p.y;
    }
    // The size is the full bottom, 4 * 6 = 24, and the sign fixes the direction of the loop.
    EXPECT_FLOAT_EQ(area / 2.0f, -24.0f);
}

// --- Facing, timers, rotators

TEST_F(EffectsTest, LookAtMainCameraTakesTheCamerasTurnOnEnableAndEveryPhysicsStep) {
    engine::GameObject& cam = Object("camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform.SetRotation(engine::math::Euler(30.0f, 45.0f, 0.0f));
    engine::GameObject& sign = Object("sign");
    sign.AddComponent<game::LookAtMainCamera>();
    // No frame has run yet, so the turn must have been taken as the component was enabled.
    EXPECT_NEAR(glm::dot(sign.transform.Rotation(), cam.transform.Rotation()), 1.0f, 1e-5f);
    cam.transform.SetRotation(engine::math::Euler(50.0f, -10.0f, 0.0f));
    engine.Frame(0.02f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(sign.transform.Rotation(), cam.transform.Rotation())), 1.0f, 1e-5f);
}

TEST_F(EffectsTest, SelfDestroyTimerDestroysItsObjectOnceTheTimeFromItsFirstFrameHasPassed) {
    engine::GameObject& puff = Object("puff");
    auto& timer = puff.AddComponent<game::SelfDestroyTimer>();
    timer.destroyTime = 0.5f;
    // The reference turns false once the object is destroyed, which a plain C++ reference could
    // not tell.
    engine::Ref<engine::GameObject> ref(puff);
    Seconds(0.45f);
    EXPECT_TRUE(ref);
    // 27 frames have run and 6 more make 33, or 0.55 s, past the 0.5 s limit.
    Seconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, SelfInactiveTimerHidesAPooledEffectAgainAfterEveryReuse) {
    const engine::PrefabRef sparkle = engine::MakePrefab(
        "Sparkle", [](engine::GameObject& root) { root.AddComponent<game::SelfInactiveTimer>().destroyTime = 0.5f; });
    const engine::Prefab& prefab = *sparkle;
    engine::Transform& pool = game::ObjectPoolManager::GetObjectPool("EffectPool").transform;
    engine::GameObject* first = nullptr;
    for (int use = 0; use < 3; ++use) {
        engine::GameObject& effect =
            game::ObjectPoolManager::InstObjInPool(prefab, pool, {float(use), 0, 0}, engine::Quaternion(1, 0, 0, 0));
        if (!first) first = &effect;
        // The pool must hand back the same hidden object, or the later rounds would test a new
        // timer instead of a reused one.
        EXPECT_EQ(&effect, first) << "reuse " << use;
        EXPECT_TRUE(effect.ActiveSelf());
        Seconds(0.4f);
        EXPECT_TRUE(effect.ActiveSelf()) << "reuse " << use;
        Seconds(0.15f);
        EXPECT_FALSE(effect.ActiveSelf()) << "reuse " << use;
        Seconds(0.3f);  // idle in the pool for a while
    }
    // A timer cut short by the pool taking the effect back early does not hide its next use early.
    engine::GameObject& effect =
        game::ObjectPoolManager::InstObjInPool(prefab, pool, {}, engine::Quaternion(1, 0, 0, 0));
    Seconds(0.3f);
    effect.SetActive(false);
    game::ObjectPoolManager::InstObjInPool(prefab, pool, {}, engine::Quaternion(1, 0, 0, 0));
    // The two uses add up to 0.65 s, but the current one has lasted only 0.35 s. A timer that kept
    // running from the first use would have hidden the effect by now.
    Seconds(0.35f);
    EXPECT_TRUE(effect.ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(effect.ActiveSelf());
}

TEST_F(EffectsTest, ItemRotateTurnsByTheSameAnglePerFrameWhateverTheFrameTime) {
    for (float step : {1.0f / 30.0f, 1.0f / 120.0f}) {
        engine::GameObject& deco = Object("deco");
        deco.transform.SetLocalRotation(engine::math::Euler(0.0f, 10.0f, 0.0f));
        deco.AddComponent<game::ItemRotate>().rotateVector3 = {0.0f, 3.0f, 0.0f};
        engine.Run(20, step);
        // 10 + 20 frames * 3 degrees = 70 at either frame time; scaling by time would give two
        // different angles.
        EXPECT_NEAR(deco.transform.LocalEulerAngles().y, 70.0f, 1e-3f) << step;
        deco.GetComponent<game::ItemRotate>()->rotateVector3 = {0.0f, -5.0f, 0.0f};
        engine.Run(2, step);
        EXPECT_NEAR(deco.transform.LocalEulerAngles().y, 60.0f, 1e-3f) << "a new turn counts at once";
        engine.GetScene().Destroy(deco);
        engine.Frame(step);
    }
}

TEST_F(EffectsTest, ItemRotateTurnsAboutTheObjectsOwnAxes) {
    engine::GameObject& deco = Object("deco");
    deco.transform.SetLocalRotation(engine::math::Euler(90.0f, 0.0f, 0.0f));  // own y now lies along world -z or +z
    deco.AddComponent<game::ItemRotate>().rotateVector3 = {0.0f, 90.0f, 0.0f};
    const Vector3 axisBefore = deco.transform.Up();
    engine.Frame(1.0f / 60.0f);
    // Its own y axis stays put under a turn about itself. A quarter turn about the world's y would
    // swing that axis sideways and bring the dot product to 0.
    EXPECT_NEAR(glm::dot(deco.transform.Up(), axisBefore), 1.0f, 1e-5f);  // spun about its own y
}

TEST_F(EffectsTest, RandomRotaGivesAReproducibleHeadingAboutTheVerticalOnly) {
    auto heading = [&](std::uint64_t seed) {
        // Seeding before the component is added makes the heading depend on the seed alone, not on
        // what earlier calls drew.
        engine::Random::InitState(seed);
        engine::GameObject& prop = Object("prop");
        prop.transform.SetLocalRotation(engine::math::Euler(0.0f, 0.0f, 30.0f));
        prop.AddComponent<game::RandomRota>();
        engine.Frame(1.0f / 60.0f);
        EXPECT_NEAR(prop.transform.Up().y, 1.0f, 1e-5f);  // the old tilt is replaced, not added to
        return prop.transform.LocalEulerAngles().y;
    };
    const float a = heading(7), b = heading(7), c = heading(8);
    EXPECT_FLOAT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
}

}  // namespace
