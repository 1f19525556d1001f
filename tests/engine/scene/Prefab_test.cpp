// Prefab copies, survivors of scene loads, and reloads through the scene manager.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Notes how many children exist when Awake runs. The starting value of -1 can't be a real count,
// so it means Awake never ran.
class Probe : public Component {
public:
    void Awake() override { childCountAtAwake = transform.ChildCount(); }
    int childCountAtAwake = -1;
};

TEST(PrefabTest, CopiesAreNamedCloneTakeTheActiveStateAndWakeAfterTheirBuilder) {
    Engine engine;
    Scene& scene = engine.GetScene();
    // The builder adds the probe before the child on purpose. If Awake ran inside AddComponent it
    // would count 0, so the 1 expected below shows that waking waits for the builder to finish.
    Prefab bed{"Bed", true, [](GameObject& root) {
                   root.AddComponent<Probe>();
                   root.GetScene().CreateGameObject("Sheet", &root.transform);
               }};
    GameObject& copy = scene.Instantiate(bed, Vector3(1, 0, 2), math::Identity);
    EXPECT_EQ(copy.Name(), "Bed(Clone)");
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_EQ(copy.GetComponent<Probe>()->childCountAtAwake, 1);
    EXPECT_FLOAT_EQ(copy.transform.Position().z, 2.0f);

    Prefab idle{"Effect", false, [](GameObject& root) { root.AddComponent<Probe>(); }};
    GameObject& off = scene.Instantiate(idle);
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_EQ(off.GetComponent<Probe>()->childCountAtAwake, -1);  // not woken while inactive
}

TEST(SceneManagerTest, LoadKeepsSurvivorsRebuildsTheRestAndClearsTweens) {
    Engine engine;
    Scene& scene = engine.GetScene();
    int builds = 0;
    engine.Scenes().Register("Shop", [&](Scene& s) {
        ++builds;
        s.CreateGameObject("Floor");
    });
    ASSERT_TRUE(engine.Scenes().LoadNow("Shop"));
    GameObject& keeper = scene.CreateGameObject("Sound");
    keeper.DontDestroyOnLoad();
    Ref<GameObject> floor(scene.Find("Floor"));
    // The tween lasts a full second and the frame below only 0.016, so it cannot have ended by
    // itself when it is found inactive.
    Tween t = Tweens::Move(floor->transform, Vector3(5, 0, 0), 1.0f);

    engine.Scenes().Load("Shop");  // deferred to the end of the frame
    EXPECT_TRUE(floor);
    engine.Frame(0.016f);
    EXPECT_FALSE(floor);
    EXPECT_FALSE(t.IsActive());
    // One build comes from LoadNow and one from the deferred load. The new Floor is a different
    // object, which is why the old handle is dead while Find succeeds.
    EXPECT_EQ(builds, 2);
    EXPECT_NE(scene.Find("Floor"), nullptr);
    EXPECT_EQ(scene.Find("Sound"), &keeper);
    EXPECT_EQ(engine.Scenes().ActiveSceneName(), "Shop");
}

}  // namespace
