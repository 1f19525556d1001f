/*
 * Checks the pools that recycle copies of a prefab. GetObjectPool finds or creates a root object
 * by name, and InstObjInPool returns an idle copy from under that root or makes a new one. No call
 * gives a copy back: switching it off is what makes it idle, so the tests drive the pool through
 * SetActive alone. What counts as reusable follows from the copy's name, its parent and its active
 * state, and each test varies some of these.
 */
#include "game/core/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "game/core/GameContext.h"

using game::ObjectPoolManager;

namespace {
class ObjectPoolManagerTest : public ::testing::Test {
protected:
    engine::Engine engine;
    game::GameContext context;
    // The flag is the active state that copies start with, and the empty function adds nothing to
    // them.
    engine::Prefab item{"Item", true, [](engine::GameObject&) {}};
};
}  // namespace

TEST_F(ObjectPoolManagerTest, PoolRootsAreFoundByNameAndDestroyedOnesPruned) {
    // The scene builds nothing, so after a load the pool roots come only from the calls below.
    engine.Scenes().Register("S", [](engine::Scene&) {});
    ASSERT_TRUE(engine.Scenes().LoadNow("S"));
    engine::GameObject& a = ObjectPoolManager::GetObjectPool("A");
    EXPECT_EQ(&ObjectPoolManager::GetObjectPool("A"), &a);
    EXPECT_NE(&ObjectPoolManager::GetObjectPool("B"), &a);
    ASSERT_EQ(ObjectPoolManager::Pools().size(), 2u);

    ASSERT_TRUE(engine.Scenes().LoadNow("S"));  // a reload destroys every root
    // Asking for A again must not return the destroyed root. The list drops from two entries to
    // one: the dead A and B are both pruned and only the new A is added.
    engine::GameObject& again = ObjectPoolManager::GetObjectPool("A");
    EXPECT_TRUE(again.IsAlive());
    ASSERT_EQ(ObjectPoolManager::Pools().size(), 1u);
    EXPECT_EQ(ObjectPoolManager::Pools()[0].Get(), &again);
}

TEST_F(ObjectPoolManagerTest, IdleCopiesAreReusedByTheirCloneName) {
    engine::Transform& pool = ObjectPoolManager::GetObjectPool("P").transform;
    engine::GameObject& first = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    // The first copy is still active and so in use, which forces a second one.
    engine::GameObject& second = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    EXPECT_EQ(first.Name(), "Item(Clone)");
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.transform.Parent(), &pool);

    second.SetActive(false);
    const engine::Vector3 at{1, 2, 3};
    // Reuse has to switch the copy on and move it to the requested place, or it would reappear
    // where it was last used.
    engine::GameObject& reused = ObjectPoolManager::InstObjInPool(item, pool, at, engine::math::Euler({0, 90, 0}));
    EXPECT_EQ(&reused, &second);
    EXPECT_TRUE(reused.ActiveSelf());
    EXPECT_NEAR(glm::distance(reused.transform.Position(), at), 0.0f, 1e-5f);

    engine::GameObject& third = ObjectPoolManager::InstObjInPool(item, pool, {}, {});  // none idle
    EXPECT_NE(&third, &first);
    EXPECT_NE(&third, &second);
    // Four requests made three children, because one of them was met by reuse.
    EXPECT_EQ(pool.ChildCount(), 3);

    // A renamed copy, or one carried away from the pool root, is never reused.
    third.SetActive(false);
    third.SetName("Renamed");
    first.SetActive(false);
    auto& elsewhere = engine.GetScene().CreateGameObject("back");
    first.transform.SetParent(&elsewhere.transform);
    // Both switched-off copies are ruled out, third by its name and first by its parent, so a new
    // one must be made.
    engine::GameObject& fourth = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    EXPECT_NE(&fourth, &third);
    EXPECT_NE(&fourth, &first);
}

TEST_F(ObjectPoolManagerTest, EachIdleCopyIsHandedOutOnceHoweverOftenItWasSwitched) {
    engine::Transform& pool = ObjectPoolManager::GetObjectPool("P").transform;
    engine::GameObject& a = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    engine::GameObject& b = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    // Switched off, on by other hands, and off again: still one idle copy, not two.
    a.SetActive(false);
    a.SetActive(true);
    a.SetActive(false);
    b.SetActive(false);
    // The idle copies come back in the order a, b. If the two switch-offs of a had been recorded
    // as two idle entries, a would be handed out twice while in use; instead the third request
    // makes a new copy.
    engine::GameObject& first = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    engine::GameObject& second = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    engine::GameObject& third = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    EXPECT_EQ(&first, &a);
    EXPECT_EQ(&second, &b);
    EXPECT_NE(&third, &a);
    EXPECT_NE(&third, &b);
    EXPECT_EQ(pool.ChildCount(), 3);

    // A copy switched on by hand while idle is not taken; once off again it is.
    third.SetActive(false);
    third.SetActive(true);
    // Being idle is judged at the time of the request: third was switched off earlier but is on
    // now, so it counts as in use.
    engine::GameObject& fourth = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    EXPECT_NE(&fourth, &third);
    third.SetActive(false);
    EXPECT_EQ(&ObjectPoolManager::InstObjInPool(item, pool, {}, {}), &third);
}

TEST_F(ObjectPoolManagerTest, CopiesFromAnInactiveTemplateOrPutThereByOtherHandsAreReused) {
    engine::Transform& pool = ObjectPoolManager::GetObjectPool("P").transform;
    engine::Prefab dormant{"Dormant", false, [](engine::GameObject&) {}};
    engine::GameObject& d = ObjectPoolManager::InstObjInPool(dormant, pool, {}, {});
    EXPECT_FALSE(d.ActiveSelf());
    // A copy that starts inactive counts as idle straight away, so the second request returns the
    // same object instead of adding another.
    EXPECT_EQ(&ObjectPoolManager::InstObjInPool(dormant, pool, {}, {}), &d);

    // This copy is made by the scene, not by the pool manager. Sitting under the pool root with
    // the clone name is enough for it to be reused once it is off.
    engine::GameObject& byHand = engine.GetScene().Instantiate(item, &pool);
    byHand.SetActive(false);
    EXPECT_EQ(&ObjectPoolManager::InstObjInPool(item, pool, {}, {}), &byHand);

    // A destroyed idle copy is never handed out.
    engine::GameObject& gone = ObjectPoolManager::InstObjInPool(item, pool, {}, {});
    gone.SetActive(false);
    // The copy is already idle when destroyed, so the next request has to pass over it and not
    // hand out a dead object.
    engine.GetScene().Destroy(gone);
    EXPECT_NE(&ObjectPoolManager::InstObjInPool(item, pool, {}, {}), &gone);
}
