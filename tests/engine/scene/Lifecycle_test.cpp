// Lifecycle order and what happens when objects are created, destroyed or switched during a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// All recorders write into this one list, so it shows the order of callbacks across objects as
// well as within one. The fixture clears it before each test.
std::vector<std::string> g_events;

// Logs each callback as its id, a dot and the callback's name, such as "a.Awake".
class Recorder : public Component {
public:
    explicit Recorder(std::string id) : _id(std::move(id)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override {
        Log("Update");
        // The hook runs after the event is logged and inside the update pass, which lets a test
        // create, destroy or switch objects in the middle of a frame.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
    std::function<void()> onUpdate;

private:
    void Log(const char* what) { g_events.push_back(_id + "." + what); }
    std::string _id;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Engine engine;
    Scene& scene = engine.GetScene();
    // Hands over the events and empties the list, so each expectation covers only what happened
    // since the previous call.
    std::vector<std::string> Take() {
        auto out = g_events;
        g_events.clear();
        return out;
    }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, CallbacksRunInEngineOrder) {
    GameObject& go = scene.CreateGameObject("A");
    // On an active object outside a construction batch, Awake and OnEnable run inside AddComponent
    // itself. Start waits for the next frame.
    go.AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable"}));

    engine.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (Events{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

    engine.SendApplicationPause(true);
    // Destroy sends OnDisable at once, while OnDestroy comes only when the next frame flushes the
    // object.
    scene.Destroy(go);
    EXPECT_EQ(Take(), (Events{"a.Pause", "a.OnDisable"}));
    engine.Frame(0.001f);  // no fixed step due, and a destroyed object gets no Update
    EXPECT_EQ(Take(), (Events{"a.OnDestroy"}));
}

TEST_F(LifecycleTest, ConstructionBatchDefersAwakeUntilWired) {
    scene.BeginConstruction();
    GameObject& go = scene.CreateGameObject("A");
    go.AddComponent<Recorder>("a");
    EXPECT_TRUE(g_events.empty());
    scene.CreateGameObject("B").AddComponent<Recorder>("b");
    // Closing the batch wakes components in creation order, and each gets Awake and OnEnable
    // together before the next one's turn.
    scene.EndConstruction();
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject& go = scene.CreateGameObject("A");
    // Switched off before the component is added, since on an active object AddComponent would
    // have woken it already.
    go.SetActive(false);
    go.AddComponent<Recorder>("a");
    engine.Frame(0.016f);
    EXPECT_TRUE(Take().empty());
    go.SetActive(true);
    go.SetActive(false);
    go.SetActive(true);
    // Three switches give on, off, on. Awake appears only for the first of them, while OnEnable
    // comes with both activations.
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndBack) {
    GameObject& parent = scene.CreateGameObject("P");
    GameObject& child = scene.CreateGameObject("C", &parent.transform);
    child.AddComponent<Recorder>("c");
    Take();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    child.SetActive(false);  // no change in hierarchy: no callback
    parent.SetActive(true);  // child still off by itself
    // Callbacks follow the state in the hierarchy, not the object's own switch. That state changed
    // once in these three calls, when the parent went off.
    EXPECT_EQ(Take(), (Events{"c.OnDisable"}));
    child.SetActive(true);
    EXPECT_EQ(Take(), (Events{"c.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsAddedDuringUpdateRunFromTheNextFrame) {
    GameObject& go = scene.CreateGameObject("A");
    auto& a = go.AddComponent<Recorder>("a");
    // The hook runs every frame, so without this flag the second frame would create another B.
    bool spawned = false;
    a.onUpdate = [&] {
        if (spawned) return;
        spawned = true;
        scene.CreateGameObject("B").AddComponent<Recorder>("b");
    };
    Take();
    engine.Frame(0.001f);
    // B wakes in the middle of a's Update, but gets neither Update nor LateUpdate in the frame
    // that created it. The short frames leave FixedUpdate out of the lists.
    EXPECT_EQ(Take(), (Events{"a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    engine.Frame(0.001f);
    // Starts that are due run before the frame's first Update, so b.Start comes ahead of a.Update
    // although a is older.
    EXPECT_EQ(Take(), (Events{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyAndDeactivateDuringUpdateSkipTheVictimAtOnce) {
    GameObject& a = scene.CreateGameObject("A");
    GameObject& b = scene.CreateGameObject("B");
    GameObject& c = scene.CreateGameObject("C");
    // The object that does the damage is created first, so its Update runs while those of b and c
    // are still to come.
    auto& ra = a.AddComponent<Recorder>("a");
    b.AddComponent<Recorder>("b");
    c.AddComponent<Recorder>("c");
    // Uses up the Start calls, leaving only the events of an ordinary frame for the next one.
    engine.Frame(0.001f);
    Take();
    ra.onUpdate = [&] {
        scene.Destroy(b);
        c.SetActive(false);
    };
    engine.Frame(0.001f);
    // Both victims lose their Update and LateUpdate in the same frame. OnDestroy for b waits until
    // after LateUpdate, and c is merely switched off, so it gets none.
    EXPECT_EQ(Take(), (Events{"a.Update", "b.OnDisable", "c.OnDisable", "a.LateUpdate", "b.OnDestroy"}));
    EXPECT_EQ(scene.Find("B"), nullptr);
}

TEST_F(LifecycleTest, RefsGoStaleOnDestroyNotAtFrameEnd) {
    GameObject& go = scene.CreateGameObject("A");
    Ref<Recorder> ref(&go.AddComponent<Recorder>("a"));
    Ref<GameObject> goRef(&go);
    ASSERT_TRUE(ref);
    scene.Destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.Get(), nullptr);
    engine.Frame(0.001f);
    // A new object may reuse the slot; the old handle must not resolve to it.
    GameObject& other = scene.CreateGameObject("B");
    EXPECT_FALSE(goRef);
    EXPECT_NE(goRef.Get(), &other);
}

// Every build, release and sanitizers included: a dead handle fails safely rather than reading freed memory.
TEST_F(LifecycleTest, DereferencingADeadRefThrowsRatherThanReadingFreedMemory) {
    GameObject& go = scene.CreateGameObject("A");
    Ref<Recorder> ref(&go.AddComponent<Recorder>("a"));
    Ref<GameObject> goRef(&go);
    Ref<Transform> transformRef(&go.transform);
    scene.Destroy(go);
    // The throw comes from the arrow operator, before the assignment could touch the component.
    EXPECT_THROW(ref->onUpdate = nullptr, DeadRefError);  // destroyed, memory still there until the frame ends
    engine.Frame(0.001f);                                 // freed now
    EXPECT_THROW(ref->onUpdate = nullptr, DeadRefError);
    EXPECT_THROW((void)transformRef->Position(), DeadRefError);
    // Caught by hand because the text matters too: it has to name the type of the object that is
    // gone.
    try {
        (void)(*goRef).Name();
        ADD_FAILURE() << "no error";
    } catch (const DeadRefError& e) {
        EXPECT_NE(std::string(e.what()).find("destroyed engine::GameObject"), std::string::npos) << e.what();
    }
    // A handle that never pointed at anything fails with the same error as one whose object died.
    EXPECT_THROW((void)Ref<GameObject>()->Name(), DeadRefError);
}

class StaleReader : public Component {
public:
    Ref<Transform> target;
    int reads = 0;
    // Counts before it touches the target, so updates that fail are included in reads.
    void Update() override {
        ++reads;
        target->SetPosition({1, 2, 3});
    }
};

TEST_F(LifecycleTest, ADeadRefInACallbackIsLoggedWithItsObjectAndTheFrameGoesOn) {
    // The switch is static and so not tied to this fixture's scene. With rethrowing on, the error
    // would leave the frame instead of being logged.
    Scene::SetRethrowCallbackErrors(false);
    GameObject& doomed = scene.CreateGameObject("Doomed");
    auto& reader = scene.CreateGameObject("Reader").AddComponent<StaleReader>();
    reader.target = &doomed.transform;
    scene.CreateGameObject("Good").AddComponent<Recorder>("good");
    engine.Frame(0.001f);
    scene.Destroy(doomed);
    engine.Frame(0.001f);  // its memory goes at the end of this frame
    Take();
    // Capturing starts after the first failing frame, so that frame's error is not among those
    // counted below.
    LogCapture log;
    engine.Run(2, 0.001f);
    // One read succeeds, one fails in the frame after Destroy and two more fail in Run, which
    // makes four. Only the last two fall within the capture.
    EXPECT_EQ(reader.reads, 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Reader (")) << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_TRUE(log.Contains("destroyed engine::Transform"));
    EXPECT_EQ(Take(), (Events{"good.Update", "good.LateUpdate", "good.Update", "good.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    GameObject& parent = scene.CreateGameObject("P");
    GameObject& child = scene.CreateGameObject("C", &parent.transform);
    child.AddComponent<Recorder>("c");
    Take();
    scene.Destroy(parent);
    engine.Frame(0.001f);
    // The child is destroyed before its first frame, so it goes from OnDisable to OnDestroy
    // without ever getting Start.
    EXPECT_EQ(Take(), (Events{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsObject) {
    GameObject& go = scene.CreateGameObject("A");
    auto& r = go.AddComponent<Recorder>("a");
    engine.Frame(0.001f);
    Take();
    r.SetEnabled(false);
    engine.Frame(0.001f);
    r.SetEnabled(true);
    // A whole frame ran between the two switches, and the absence of Update and LateUpdate shows
    // that the component was passed over.
    EXPECT_EQ(Take(), (Events{"a.OnDisable", "a.OnEnable"}));
}

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AThrowingCallbackIsLoggedWithItsObjectAndTheFrameGoesOn) {
    Scene::SetRethrowCallbackErrors(false);
    LogCapture log;
    scene.CreateGameObject("Bad").AddComponent<Thrower>();
    scene.CreateGameObject("Good").AddComponent<Recorder>("good");
    Take();
    engine.Frame(0.001f);
    EXPECT_TRUE(log.Contains("Bad"));
    EXPECT_TRUE(log.Contains("boom"));
    // Bad is older and throws first, yet Good still gets its Start, Update and LateUpdate in that
    // same frame.
    EXPECT_EQ(Take(), (Events{"good.Start", "good.Update", "good.LateUpdate"}));
}

TEST_F(LifecycleTest, FindWithTagSeesActiveObjectsOnly) {
    GameObject& a = scene.CreateGameObject("A");
    a.SetTag("GameController");
    EXPECT_EQ(scene.FindWithTag("GameController"), &a);
    // The tag stays on the object. Being inactive is enough to hide it from the lookup.
    a.SetActive(false);
    EXPECT_EQ(scene.FindWithTag("GameController"), nullptr);
}

}  // namespace
