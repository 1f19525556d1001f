// Reparenting with and without keeping the world pose, and world pose caching under a moving parent.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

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

    child.transform.SetParent(&parent.transform);
    ExpectNear(child.transform.Position(), {10, 0, 5});
    // 5 m along world +z is 2.5 local units along the parent's -x once it is turned 90° and scaled 2.
    ExpectNear(child.transform.LocalPosition(), {-2.5f, 0, 0});
    ExpectNear(child.transform.LossyScale(), {1, 1, 1});
}

TEST_F(TransformTest, SetParentWithoutKeepingUsesLocalValues) {
    GameObject& parent = scene.CreateGameObject("P");
    parent.transform.SetPosition({10, 0, 0});
    GameObject& child = scene.CreateGameObject("C");
    child.transform.SetPosition({1, 2, 3});
    child.transform.SetParent(&parent.transform, false);
    ExpectNear(child.transform.LocalPosition(), {1, 2, 3});
    ExpectNear(child.transform.Position(), {11, 2, 3});
}

TEST_F(TransformTest, ChildFollowsAMovingParentAfterBeingRead) {
    GameObject& parent = scene.CreateGameObject("P");
    GameObject& child = scene.CreateGameObject("C", &parent.transform);
    child.transform.SetLocalPosition({0, 1, 0});
    ExpectNear(child.transform.Position(), {0, 1, 0});  // caches the child's world pose
    parent.transform.SetPosition({5, 0, 0});
    ExpectNear(child.transform.Position(), {5, 1, 0});
    GameObject& grandchild = scene.CreateGameObject("G", &child.transform);
    grandchild.transform.SetLocalPosition({0, 0, 1});
    ExpectNear(grandchild.transform.Position(), {5, 1, 1});
    parent.transform.SetPosition({0, 0, 0});
    ExpectNear(grandchild.transform.Position(), {0, 1, 1});
}

TEST_F(TransformTest, CyclesAreRefusedAndChildOrderIsKept) {
    GameObject& a = scene.CreateGameObject("A");
    GameObject& b = scene.CreateGameObject("B", &a.transform);
    GameObject& c = scene.CreateGameObject("C", &a.transform);
    a.transform.SetParent(&b.transform);
    EXPECT_EQ(a.transform.Parent(), nullptr);
    EXPECT_EQ(a.transform.GetChild(0), &b.transform);
    EXPECT_EQ(a.transform.GetChild(1), &c.transform);
    c.transform.SetSiblingIndex(0);
    EXPECT_EQ(a.transform.GetChild(0), &c.transform);
    EXPECT_EQ(a.transform.Find("B"), &b.transform);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
    GameObject& off = scene.CreateGameObject("Off");
    off.SetActive(false);
    GameObject& item = scene.CreateGameObject("Item");
    item.transform.SetParent(&off.transform);
    EXPECT_FALSE(item.ActiveInHierarchy());
    item.transform.SetParent(nullptr);
    EXPECT_TRUE(item.ActiveInHierarchy());
}

}  // namespace
