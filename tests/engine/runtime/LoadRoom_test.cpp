// What a scene load leaves behind once it is over: the room its thousands of first starts took, and the
// handles' slots of the scene it replaced. A long run goes through stage after stage, so what one load needs
// only once must not stay with the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Ref.h"

using namespace engine;

namespace {

class Starter : public Component {
public:
    void Start() override { ++started; }
    static inline int started = 0;
};

// The objects of the scene loaded last.
std::vector<Ref<GameObject>> g_made;

// `count` objects with a Starter each; every other one switched off at once, as a pool's copies are.
void Fill(Scene& scene, int count) {
    g_made.clear();
    for (int i = 0; i < count; ++i) {
        GameObject& go = scene.CreateGameObject("Copy");
        go.AddComponent<Starter>();
        g_made.emplace_back(&go);
    }
    for (int i = 0; i < count; i += 2) g_made[static_cast<std::size_t>(i)]->SetActive(false);
}

class LoadRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        Starter::started = 0;
        engine.Scenes().Register("Big", [](Scene& s) { Fill(s, 6000); });
        engine.Scenes().Register("Small", [](Scene& s) { Fill(s, 10); });
    }
    Engine engine;
    Scene& scene = engine.GetScene();
};

TEST_F(LoadRoomTest, TheFirstFrameAfterALoadGivesBackTheRoomOfItsStartsAndLaterStartsStillRun) {
    ASSERT_TRUE(engine.Scenes().LoadNow("Big"));
    // Before the first frame the load's starts are still waiting: their room is needed.
    EXPECT_GE(scene.StartListRoom(), 3000u);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Starter::started, 3000);
    EXPECT_LE(scene.StartListRoom(), 2048u);

    // A burst during play bigger than the room kept: every one of them starts, the ones switched on later too.
    std::vector<GameObject*> burst;
    for (int i = 0; i < 3000; ++i) {
        burst.push_back(&scene.CreateGameObject("Burst"));
        burst.back()->AddComponent<Starter>();
    }
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Starter::started, 6000);
    for (const Ref<GameObject>& go : g_made) go->SetActive(true);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Starter::started, 9000);
}

TEST_F(LoadRoomTest, ANewSceneReusesTheSlotsOfTheOneItReplacedAndOldHandlesStayDead) {
    ASSERT_TRUE(engine.Scenes().LoadNow("Big"));
    engine.Frame(1.0f / 60.0f);
    const std::vector<Ref<GameObject>> old = g_made;
    const std::size_t slots = internal::g_objectSlots.size();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(engine.Scenes().LoadNow(round % 2 ? "Small" : "Big"));
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(internal::g_objectSlots.size(), slots) << round;
    }
    for (const Ref<GameObject>& ref : old) ASSERT_FALSE(ref.IsAlive());
    // Every live object still resolves to itself through its handle: no slot was handed out twice.
    ASSERT_EQ(g_made.size(), 6000u);
    for (const Ref<GameObject>& ref : g_made) {
        ASSERT_TRUE(ref.IsAlive());
        ASSERT_EQ(ref->Name(), "Copy");
        ASSERT_EQ(&ref->GetComponent<Starter>()->gameObject, ref.Get());
    }
}

}  // namespace
