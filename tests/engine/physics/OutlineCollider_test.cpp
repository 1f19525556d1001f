// Outline colliders block from one side only: a loop's winding decides whether it holds bodies in or out.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Walks circular bodies against a square outline collider and checks on which side of its edges
// they end up. The fixture builds a pen of either winding and walkers whose Mover sets the
// velocity at each fixed step. Each test places both, runs 100 steps of 0.02 s, then compares the
// walker's position with the pen's edges.
class Mover : public Component {
public:
    explicit Mover(Vector3 v) : velocity(v) {}
    Vector3 velocity;
    // Setting it again each step keeps the body pushing after a wall has taken its speed. The
    // object must already carry a Rigidbody, as the result is dereferenced directly.
    void FixedUpdate() override { gameObject.GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

class OutlineTest : public ::testing::Test {
protected:
    GameObject& Walker(Vector3 at, Vector3 velocity) {
        GameObject& go = engine.GetScene().CreateGameObject("walker");
        go.transform.SetPosition(at);
        RigidbodyDef rd;
        rd.constraints = RigidbodyConstraints::FreezeRotation;
        go.AddComponent<Rigidbody>(rd);
        ColliderDef circle;
        circle.shape = ColliderShape::Circle;
        circle.radius = 0.3f;
        go.AddComponent<Collider>(circle);
        go.AddComponent<Mover>(velocity);
        return go;
    }
    // A 4 × 4 square about `at`; counter-clockwise seen from above means +x, then -z (towards the back).
    GameObject& Pen(Vector3 at, bool counterClockwiseFromAbove) {
        std::vector<Vector2> loop{{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
        // Reversing the points keeps the same square but flips the winding, and with it the
        // blocking side.
        if (!counterClockwiseFromAbove) std::reverse(loop.begin(), loop.end());
        ColliderDef def;
        def.shape = ColliderShape::Outline;
        def.outline = {loop};
        def.size = {1.0f, 2.0f, 1.0f};
        // With a height of 2, a centre at 1 puts the outline between 0 and 2 above the object's
        // position.
        def.center = {0.0f, 1.0f, 0.0f};
        GameObject& go = engine.GetScene().CreateGameObject("pen");
        go.transform.SetPosition(at);
        go.AddComponent<Collider>(def);
        return go;
    }

    Engine engine;
};

TEST_F(OutlineTest, ACounterClockwiseLoopHoldsBodiesInAndLetsThemEnter) {
    Pen({10.0f, 0.0f, 0.0f}, true);
    GameObject& inside = Walker({10.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 2.0f});
    GameObject& outside = Walker({4.0f, 0.0f, 0.5f}, {3.0f, 0.0f, 0.0f});
    engine.Run(100, 0.02f);  // 2 s: either would travel 6 units unhindered
    // Unhindered it would end at x = 16, z = 4; the pen's edges lie at x = 12 and z = 2.
    EXPECT_LT(inside.transform.Position().x, 12.0f);
    EXPECT_LT(inside.transform.Position().z, 2.0f);
    // Coming from outside it passed the near wall and is stopped by the far one from within.
    EXPECT_GT(outside.transform.Position().x, 8.0f);
    EXPECT_LT(outside.transform.Position().x, 12.0f);
}

TEST_F(OutlineTest, AClockwiseLoopKeepsBodiesOutAndFollowsItsTransform) {
    GameObject& pen = Pen({0.0f, 0.0f, 0.0f}, false);
    pen.transform.SetPosition({10.0f, 0.0f, 0.0f});
    // The collider was added while the pen stood at the origin.
    pen.GetComponent<Collider>()->Refresh();
    GameObject& outside = Walker({4.0f, 0.0f, 0.5f}, {3.0f, 0.0f, 0.0f});
    engine.Run(100, 0.02f);
    EXPECT_LT(outside.transform.Position().x, 8.0f);
    // The near edge is at 10 - 2 = 8, so a body of radius 0.3 should halt near 7.7. The lower
    // bound proves it walked there from 4.
    EXPECT_GT(outside.transform.Position().x, 7.0f);
}

TEST_F(OutlineTest, RepeatedPointsAndTooShortLoopsAreDroppedNotHandedToBox2D) {
    ColliderDef def;
    def.shape = ColliderShape::Outline;
    // The first loop repeats its start, nearly repeats a corner 0.0001 away and closes on its
    // first point, leaving four distinct corners. The others have two points and none.
    def.outline = {{{-2, 2}, {-2, 2}, {2, 2}, {2, -2}, {2, -2.0001f}, {-2, -2}, {-2, 2}}, {{0, 0}, {1, 1}}, {}};
    def.size = {1.0f, 2.0f, 1.0f};
    def.center = {0.0f, 1.0f, 0.0f};
    GameObject& pen = engine.GetScene().CreateGameObject("pen");
    pen.transform.SetPosition({10.0f, 0.0f, 0.0f});
    pen.AddComponent<Collider>(def);
    GameObject& inside = Walker({10.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    engine.Run(100, 0.02f);
    EXPECT_LT(inside.transform.Position().x, 12.0f);
}

}  // namespace
}  // namespace engine
