// Reparenting with and without keeping the world pose, and world pose caching under a moving parent.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Compares each axis with a small tolerance, since rotating and scaling leave rounding errors in
// the floats.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.GetScene();
};

TEST_F(TransformTest, SetParentKeepsWorldPoseByDefault) {
    GameObject& parent = scene.CreateGameObject("P");
    parent.transform.SetPosition({10, 0, 0});
    parent.transform.SetRotation(math::Euler(0, 90, 0));
    parent.transform.SetLocalScale({2, 2, 2});
    GameObject& child = scene.CreateGameObject("C");
    child.transform.SetPosition({10, 0, 5});

    // By default the world pose stays and the local values are worked out again to fit the new
    // parent.
    child.transform.SetParent(&parent.transform);
    ExpectNear(child.transform.Position(), {10, 0, 5});
    // 5 m along world +z is 2.5 local units along the parent's -x once it is turned 90° and scaled 2.
    ExpectNear(child.transform.LocalPosition(), {-2.5f, 0, 0});
    // The parent scales by 2, so the child's local scale must have become 0.5 for the world scale
    // to stay 1.
    ExpectNear(child.transform.LossyScale(), {1, 1, 1});
}

TEST_F(TransformTest, SetParentWithoutKeepingUsesLocalValues) {
    GameObject& parent = scene.CreateGameObject("P");
    parent.transform.SetPosition({10, 0, 0});
    GameObject& child = scene.CreateGameObject("C");
    child.transform.SetPosition({1, 2, 3});
    // With false the local values stay and the world pose follows from them: x becomes 10 + 1 =
    // 11.
    child.transform.SetParent(&parent.transform, false);
    ExpectNear(child.transform.LocalPosition(), {1, 2, 3});
    ExpectNear(child.transform.Position(), {11, 2, 3});
}

TEST_F(TransformTest, ChildFollowsAMovingParentAfterBeingRead) {
    GameObject& parent = scene.CreateGameObject("P");
    GameObject& child = scene.CreateGameObject("C", &parent.transform);
    child.transform.SetLocalPosition({0, 1, 0});
    ExpectNear(child.transform.Position(), {0, 1, 0});  // caches the child's world pose
    // The child's pose was read just before, so a cache that missed the parent's move would still
    // answer {0, 1, 0}.
    parent.transform.SetPosition({5, 0, 0});
    ExpectNear(child.transform.Position(), {5, 1, 0});
    GameObject& grandchild = scene.CreateGameObject("G", &child.transform);
    grandchild.transform.SetLocalPosition({0, 0, 1});
    ExpectNear(grandchild.transform.Position(), {5, 1, 1});
    // The move happens two levels above the object being read, so it has to reach past the direct
    // children.
    parent.transform.SetPosition({0, 0, 0});
    ExpectNear(grandchild.transform.Position(), {0, 1, 1});
}

// A reader keeps a change number beside what it read; the number must move whenever what it covers moved,
// and stay while nothing did.
TEST_F(TransformTest, ThePoseNumberMovesWithTheWorldPoseAndOnlyThen) {
    GameObject& root = scene.CreateGameObject("Root");
    GameObject& mid = scene.CreateGameObject("Mid", &root.transform);
    GameObject& leaf = scene.CreateGameObject("Leaf", &mid.transform);
    GameObject& other = scene.CreateGameObject("Other");
    mid.transform.SetLocalPosition({0, 1, 0});
    leaf.transform.SetLocalPosition({1, 0, 0});
    // The two flags say whose number is expected to change. A move further down the tree must
    // leave the root's number alone.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool leafMoves, rootMoves;
    };
    // The cases share one tree and run in this order, each starting from what the last one left.
    // The final two depend on the leaf having gone to its new parent.
    const std::vector<Case> cases = {
        {"nothing", [] {}, false, false},
        {"another tree moves",
         [&] {
             other.transform.SetPosition({3, 0, 0});
         },
         false, false},
        {"the root moves",
         [&] {
             root.transform.SetPosition({1, 0, 0});
         },
         true, true},
        {"the root moves twice",
         [&] {
             root.transform.SetPosition({2, 0, 0});
             // Nothing is read between the two moves, so the second one meets a pose that is
             // already out of date. The number must still differ from the one read before both.
             root.transform.SetPosition({4, 0, 0});
         },
         true, true},
        {"the middle turns", [&] { mid.transform.SetLocalRotation(math::Euler(0, 90, 0)); }, true, false},
        {"the root scales",
         [&] {
             root.transform.SetLocalScale({2, 2, 2});
         },
         true, true},
        {"the leaf moves itself",
         [&] {
             leaf.transform.SetPosition({0, 0, 0});
         },
         true, false},
        {"the leaf goes to another parent", [&] { leaf.transform.SetParent(&other.transform, false); }, true, false},
        {"its new parent moves",
         [&] {
             other.transform.SetPosition({0, 0, 7});
         },
         true, false},
        {"its old one moves",
         [&] {
             // The leaf no longer hangs under this object, so moving it must not disturb the
             // leaf's number.
             mid.transform.SetLocalPosition({0, 5, 0});
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read as a collider sync would: the root's pose without a matrix, the leaf's through its parents.
        const Vector3 rootAt = root.transform.Position();
        // The poses are read before the numbers, so each case starts with the cached world pose up
        // to date.
        const Vector3 leafAt = leaf.transform.Position();
        const std::uint64_t rootNumber = root.transform.PoseVersion();
        const std::uint64_t leafNumber = leaf.transform.PoseVersion();
        c.change();
        // Comparing two booleans checks both directions: a missing change fails, and so does a
        // needless one.
        EXPECT_EQ(leaf.transform.PoseVersion() != leafNumber, c.leafMoves);
        EXPECT_EQ(root.transform.PoseVersion() != rootNumber, c.rootMoves);
        // An unchanged number promises an unchanged pose, so the comparison is exact. A reader
        // relying on the number would go on using its old copy.
        if (leaf.transform.PoseVersion() == leafNumber) {
            EXPECT_EQ(leaf.transform.Position(), leafAt);
        }
        if (root.transform.PoseVersion() == rootNumber) {
            EXPECT_EQ(root.transform.Position(), rootAt);
        }
    }
    // A root read only through its position is never cleaned; its own moves count all the same.
    GameObject& lone = scene.CreateGameObject("Lone");
    for (int i = 1; i <= 2; ++i) {
        (void)lone.transform.Position();
        const std::uint64_t number = lone.transform.PoseVersion();
        // The values 1 and 2 make each pass a real move. The second pass checks that a number
        // which has changed once will change again.
        lone.transform.SetPosition({0, 0, float(i)});
        EXPECT_NE(lone.transform.PoseVersion(), number);
    }
}

// The number is read on the top object, so changes to a cell two levels down have to travel up to
// it. Moving something, even the top object itself, must not count.
TEST_F(TransformTest, TheContentNumberMovesWhenTheSubtreeChangesAndNotWhenItOnlyMoves) {
    GameObject& look = scene.CreateGameObject("Look");
    GameObject& row = scene.CreateGameObject("Row", &look.transform);
    GameObject& cell = scene.CreateGameObject("Cell", &row.transform);
    GameObject& second = scene.CreateGameObject("Second", &look.transform);
    GameObject& outside = scene.CreateGameObject("Outside");
    // Carries the added component from the case that creates it to the next one, which destroys
    // it.
    Component* extra = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool changes;
    };
    // Order matters here as well: switching the cell off a second time counts as no change only
    // because the case before already did it.
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"a cell moves",
         [&] {
             cell.transform.SetLocalPosition({1, 2, 3});
         },
         false},
        {"the look moves",
         [&] {
             look.transform.SetPosition({0, 4, 0});
         },
         false},
        {"an object outside changes", [&] { outside.SetActive(false); }, false},
        {"a cell switched off", [&] { cell.SetActive(false); }, true},
        {"switched off again", [&] { cell.SetActive(false); }, false},
        {"and on", [&] { cell.SetActive(true); }, true},
        {"a cell gains a component", [&] { extra = &cell.AddComponent<Component>(); }, true},
        {"and loses it",
         [&] {
             // Destroy only marks the component. The frame after it completes the removal before
             // the number is compared.
             scene.Destroy(*extra);
             engine.Frame(0.02f);
         },
         true},
        {"rows reordered", [&] { second.transform.SetSiblingIndex(0); }, true},
        {"a cell taken out", [&] { cell.transform.SetParent(&outside.transform); }, true},
        {"an object brought in", [&] { outside.transform.SetParent(&row.transform); }, true},
        {"a row destroyed",
         [&] {
             scene.Destroy(second);
             engine.Frame(0.02f);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t number = look.transform.ContentVersion();
        c.change();
        EXPECT_EQ(look.transform.ContentVersion() != number, c.changes);
    }
}

TEST_F(TransformTest, CyclesAreRefusedAndChildOrderIsKept) {
    GameObject& a = scene.CreateGameObject("A");
    GameObject& b = scene.CreateGameObject("B", &a.transform);
    GameObject& c = scene.CreateGameObject("C", &a.transform);
    // B is already a child of A, so this would close a loop. The call leaves A without a parent
    // and its list of children untouched.
    a.transform.SetParent(&b.transform);
    EXPECT_EQ(a.transform.Parent(), nullptr);
    EXPECT_EQ(a.transform.GetChild(0), &b.transform);
    EXPECT_EQ(a.transform.GetChild(1), &c.transform);
    // Moving C to the front pushes B back to index 1, and the lookup by name still finds it there.
    c.transform.SetSiblingIndex(0);
    EXPECT_EQ(a.transform.GetChild(0), &c.transform);
    EXPECT_EQ(a.transform.Find("B"), &b.transform);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
    GameObject& off = scene.CreateGameObject("Off");
    off.SetActive(false);
    GameObject& item = scene.CreateGameObject("Item");
    // Nobody switches the item itself. Its state in the hierarchy follows the parent, and taking
    // it out again makes it active without a call to SetActive.
    item.transform.SetParent(&off.transform);
    EXPECT_FALSE(item.ActiveInHierarchy());
    item.transform.SetParent(nullptr);
    EXPECT_TRUE(item.ActiveInHierarchy());
}

}  // namespace
