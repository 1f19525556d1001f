// Who the frame calls and in what order, type lookups by declared identity (and the fallback for classes
// that only name themselves), and the registries of active components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Checks which components a frame calls and in what order, how lookups match types, and what the
// scene's views of active components hold. The probe components append to this one list as their
// hooks run, so comparing it with an expected list checks presence, absence and order together. It
// outlives each test, so it has to be cleared before the frame being checked. The type and
// registry tests compare pointers instead and do not use it.
std::vector<std::string> g_calls;

class Ticker : public Component {
    ENGINE_COMPONENT(Ticker, Component)
public:
    // The parameter hides the member of the same name in the initializer, so the member is filled
    // by moving from the parameter.
    explicit Ticker(std::string id) : id(std::move(id)) {}
    void Update() override {
        g_calls.push_back(id);
        // Runs after the id is logged, so a call is on record even when the callback switches
        // components or destroys objects. The test for emptiness is needed because calling an
        // empty std::function throws.
        if (onUpdate) onUpdate();
    }
    std::string id;
    std::function<void()> onUpdate;
};

// Overrides the hook in a base between it and Component, and privately: both must still be called.
class TickingBase : public Component {
    ENGINE_COMPONENT(TickingBase, Component)
public:
    void LateUpdate() override { g_calls.push_back("base-late"); }
};
// Has no LateUpdate of its own: the engine must notice the override in TickingBase, not just one
// in the most derived class.
class InheritsTheHook : public TickingBase {
    ENGINE_COMPONENT(InheritsTheHook, TickingBase)
};
class PrivateHook : public Component {
    ENGINE_COMPONENT(PrivateHook, Component)
    void FixedUpdate() override { g_calls.push_back("private-fixed"); }
};

// Member order matters here: the engine is built before the reference to its scene is taken, and
// SetUp runs after both.
class ComponentListsTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine;
    Scene& scene = engine.GetScene();
    Ticker& Make(const std::string& id) { return scene.CreateGameObject(id).AddComponent<Ticker>(id); }
    // Runs one short frame and returns a copy of the calls made in it alone. Starts that were
    // pending run in that frame too, so their entries can appear in the result.
    std::vector<std::string> Frame() {
        g_calls.clear();
        engine.Frame(0.001f);
        return g_calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(ComponentListsTest, UpdatesRunInCreationOrderWhateverOrderTheyWereSwitchedBackOn) {
    std::vector<Ticker*> t;
    for (const char* id : {"a", "b", "c", "d", "e"}) t.push_back(&Make(id));
    EXPECT_EQ(Frame(), (Calls{"a", "b", "c", "d", "e"}));

    // Both ways of going off are mixed: the component's own switch and the activity of its object.
    // With d, b and a off, c and e remain.
    t[3]->SetEnabled(false);
    t[1]->gameObject.SetActive(false);
    t[0]->SetEnabled(false);
    EXPECT_EQ(Frame(), (Calls{"c", "e"}));

    // Back on in reverse order, and one twice over within the frame.
    t[3]->SetEnabled(true);
    t[0]->SetEnabled(true);
    t[0]->SetEnabled(false);
    t[0]->SetEnabled(true);
    t[1]->gameObject.SetActive(true);
    EXPECT_EQ(Frame(), (Calls{"a", "b", "c", "d", "e"}));
}

TEST_F(ComponentListsTest, ChangesDuringTheWalkShowNextFrameAndRemovalsAtOnce) {
    Ticker& a = Make("a");
    Ticker& b = Make("b");
    Ticker& c = Make("c");
    Ticker& d = Make("d");
    d.SetEnabled(false);
    // Gets the first starts over with, so the frame under test begins with a, b and c already
    // being updated.
    Frame();
    Ticker* late = nullptr;
    // Runs in the middle of the walk with b and c still to come. The check on late makes the
    // changes happen once, though a is updated in the later frames as well.
    a.onUpdate = [&] {
        if (late) return;
        b.SetEnabled(false);  // later in the walk: skipped at once
        d.SetEnabled(true);   // switched on mid-walk: from the next frame
        scene.Destroy(c.gameObject);
        late = &Make("late");
    };
    // b was disabled and c destroyed before their turn, while d and late came too late for this
    // walk, which leaves a alone.
    EXPECT_EQ(Frame(), (Calls{"a"}));
    b.SetEnabled(true);
    // b and d return to their places by creation, ahead of late, even though b was switched on
    // after late was made.
    EXPECT_EQ(Frame(), (Calls{"a", "b", "d", "late"}));
    ASSERT_NE(late, nullptr);

    // Disabling and re-enabling itself within its own call keeps its place and runs once per frame.
    b.onUpdate = [&] {
        b.SetEnabled(false);
        b.SetEnabled(true);
    };
    EXPECT_EQ(Frame(), (Calls{"a", "b", "d", "late"}));
    EXPECT_EQ(Frame(), (Calls{"a", "b", "d", "late"}));
}

TEST_F(ComponentListsTest, HooksOverriddenInABaseOrPrivatelyAreStillCalled) {
    scene.CreateGameObject("x").AddComponent<InheritsTheHook>();
    scene.CreateGameObject("y").AddComponent<PrivateHook>();
    g_calls.clear();
    engine.Frame(0.02f);  // one fixed step
    // The order comes from the phases, not from creation: y was made after x, but fixed updates
    // run before late updates.
    EXPECT_EQ(g_calls, (Calls{"private-fixed", "base-late"}));
}

class Starter : public Component {
    ENGINE_COMPONENT(Starter, Component)
public:
    void Start() override {
        g_calls.push_back("start " + gameObject.Name());
        // Passes itself along, so a callback can switch off or destroy the very component that is
        // starting.
        if (onStart) onStart(*this);
    }
    void Update() override { g_calls.push_back(gameObject.Name()); }
    std::function<void(Starter&)> onStart;
};
class LoudStarter : public Starter {
    ENGINE_COMPONENT(LoudStarter, Starter)
public:
    void Update() override { g_calls.push_back(gameObject.Name() + "!"); }
};

// Start and Update are logged apart, the first with a "start " prefix, so the lists show whether
// an update followed the start in the same frame. Both first components start once and never reach
// Update in that frame: one disables itself, the other destroys its object.
TEST_F(ComponentListsTest, UpdatesRunFromStartOnAndNotWhenStartSwitchesTheComponentOff) {
    Starter& quits = scene.CreateGameObject("quits").AddComponent<Starter>();
    quits.onStart = [](Starter& s) { s.SetEnabled(false); };
    scene.CreateGameObject("leaves").AddComponent<Starter>().onStart = [this](Starter& s) {
        scene.Destroy(s.gameObject);
    };
    EXPECT_EQ(Frame(), (Calls{"start quits", "start leaves"}));
    EXPECT_EQ(Frame(), Calls{});
    quits.SetEnabled(true);
    // Switching back on does not start it again: the list holds an update and no second "start
    // quits".
    EXPECT_EQ(Frame(), Calls{"quits"});

    // Switched off before it ever started: it starts, and updates, in the frame it is switched on.
    Starter& late = scene.CreateGameObject("late").AddComponent<Starter>();
    // Disabled before a frame has run, so its start stays pending instead of being lost.
    late.SetEnabled(false);
    EXPECT_EQ(Frame(), Calls{"quits"});
    late.SetEnabled(true);
    // Starts come before the updates of the frame, so "start late" precedes "quits" although quits
    // was created first.
    EXPECT_EQ(Frame(), (Calls{"start late", "quits", "late"}));

    // Each class's own override is the one called, base and subclass alike.
    scene.CreateGameObject("loud").AddComponent<LoudStarter>();
    EXPECT_EQ(Frame(), (Calls{"start loud", "quits", "late", "loud!"}));
}

// --- Type lookups

class Shape : public Component {
    ENGINE_COMPONENT(Shape, Component)
};
class Circle : public Shape {
    ENGINE_COMPONENT(Circle, Shape)
};
class Square : public Shape {
    ENGINE_COMPONENT(Square, Shape)
};
// Classes as yet written with the hand-named TypeName only: found by casting.
class OldStyle : public Component {
public:
    std::string_view TypeName() const override { return "OldStyle"; }
};
class OldStyleCircle : public Circle {
public:
    std::string_view TypeName() const override { return "OldStyleCircle"; }
};
// Declares an identity on top of a base that has none, so looking up OldStyle has to fall back to
// casting even for this class.
class NewOnOld : public OldStyle {
    ENGINE_COMPONENT(NewOnOld, OldStyle)
};
// Not a Component at all: a lookup by this interface must cross from the component to its other
// base.
struct Clickable {
    virtual ~Clickable() = default;
};
class Tappable : public Component, public Clickable {
    ENGINE_COMPONENT(Tappable, Component)
};

TEST(ComponentTypeTest, LookupsFindTheTypeAndItsSubclassesWithOrWithoutADeclaredIdentity) {
    Engine engine;
    Scene& scene = engine.GetScene();
    GameObject& go = scene.CreateGameObject("Shapes");
    Square& square = go.AddComponent<Square>();
    OldStyleCircle& oldCircle = go.AddComponent<OldStyleCircle>();
    NewOnOld& newOnOld = go.AddComponent<NewOnOld>();
    Tappable& tappable = go.AddComponent<Tappable>();

    // Square was added before OldStyleCircle and both are Shapes; the single lookup returns the
    // first match in the order of adding.
    EXPECT_EQ(go.GetComponent<Shape>(), &square);
    // The square is passed over because it is a sibling of Circle, and OldStyleCircle matches as a
    // subclass.
    EXPECT_EQ(go.GetComponent<Circle>(), &oldCircle);
    EXPECT_EQ(go.GetComponent<OldStyleCircle>(), &oldCircle);
    EXPECT_EQ(go.GetComponent<OldStyle>(), &newOnOld);
    EXPECT_EQ(go.GetComponent<NewOnOld>(), &newOnOld);
    EXPECT_EQ(go.GetComponent<Clickable>(), &tappable);
    EXPECT_EQ(go.GetComponent<Component>(), &square);
    EXPECT_EQ(go.GetComponents<Shape>(), (std::vector<Shape*>{&square, &oldCircle}));
    EXPECT_EQ(scene.FindObjectsOfType<Circle>(), (std::vector<Circle*>{&oldCircle}));

    EXPECT_EQ(square.TypeName(), "Square");
    EXPECT_EQ(oldCircle.TypeName(), "OldStyleCircle");
    EXPECT_EQ(newOnOld.TypeName(), "NewOnOld");

    // Destroys the component, not its object. No frame runs before the checks, so lookups must
    // stop finding it at once, and Shape moves on to the next match.
    scene.Destroy(square);
    EXPECT_EQ(go.GetComponent<Square>(), nullptr);
    EXPECT_EQ(go.GetComponent<Shape>(), &oldCircle);
}

// --- Registries

TEST(RegistryTest, ActiveComponentsInCreationOrderIncludingSubclassesAndThoseMadeBeforeTheFirstAsk) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Square& s1 = scene.CreateGameObject("1").AddComponent<Square>();
    Circle& c2 = scene.CreateGameObject("2").AddComponent<Circle>();
    Square& s3 = scene.CreateGameObject("3").AddComponent<Square>();
    // Collects a fresh view at each call. Its first call comes after three shapes exist, so the
    // view must include components made before anyone asked for that type.
    auto all = [&] {
        std::vector<Shape*> out;
        for (Shape* s : scene.Active<Shape>()) out.push_back(s);
        return out;
    };
    EXPECT_EQ(all(), (std::vector<Shape*>{&s1, &c2, &s3}));

    s1.SetEnabled(false);
    s3.gameObject.SetActive(false);
    Circle& c4 = scene.CreateGameObject("4").AddComponent<Circle>();
    EXPECT_EQ(all(), (std::vector<Shape*>{&c2, &c4}));

    s3.gameObject.SetActive(true);
    s1.SetEnabled(true);
    scene.Destroy(c2.gameObject);
    // s1 and s3 go back ahead of c4, their places by creation, rather than to the end where they
    // were switched on last.
    EXPECT_EQ(all(), (std::vector<Shape*>{&s1, &s3, &c4}));

    // Switched while a view is open: what goes is skipped at once, what comes shows in the next view.
    std::vector<Shape*> seen;
    // Changes the set from inside the loop at its first element: s3, still ahead, is switched off,
    // and a new square is made.
    for (Shape* s : scene.Active<Shape>()) {
        seen.push_back(s);
        if (s == &s1) {
            s3.SetEnabled(false);
            scene.CreateGameObject("5").AddComponent<Square>();
        }
    }
    EXPECT_EQ(seen, (std::vector<Shape*>{&s1, &c4}));
    // The next view holds s1, c4 and the new square; s3 is still off.
    EXPECT_EQ(all().size(), 3u);
}

TEST(RegistryTest, RenderersAreFoundThroughTheirBase) {
    Engine engine;
    Scene& scene = engine.GetScene();
    MeshRenderer& r = scene.CreateGameObject("Box").AddComponent<MeshRenderer>();
    std::vector<Renderer*> seen;
    for (Renderer* x : scene.Active<Renderer>()) seen.push_back(x);
    EXPECT_EQ(seen, (std::vector<Renderer*>{&r}));
}

TEST(RegistryTest, OnAPriorityTieTheRigMadeLastStaysLiveWhateverIsSwitchedMeanwhile) {
    Engine engine;
    CameraBrain brain;
    engine.AddSystem(brain);
    Scene& scene = engine.GetScene();
    Camera& cam = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    // Each rig stands at its own x, so the camera's x tells which one is live. Zero damping, with
    // the zero blend time set below, puts the camera on the live rig within one frame.
    auto rig = [&](const char* name, float x) -> VirtualCamera& {
        GameObject& go = scene.CreateGameObject(name);
        go.transform.SetPosition({x, 0, 0});
        VirtualCamera& v = go.AddComponent<VirtualCamera>();
        v.damping = Vector3(0.0f);
        return v;
    };
    VirtualCamera& first = rig("First", 1);
    VirtualCamera& second = rig("Second", 2);
    VirtualCamera& third = rig("Third", 3);
    third.priority = 5;  // below the others
    brain.blendSeconds = 0.0f;
    engine.Frame(1.0f / 60.0f);
    // First and Second tie above Third, and the one made later wins, so x is 2.
    EXPECT_NEAR(cam.transform.Position().x, 2.0f, 1e-4f);

    // Off and on again in an order that would reshuffle an unordered list.
    first.SetEnabled(false);
    third.gameObject.SetActive(false);
    first.SetEnabled(true);
    third.gameObject.SetActive(true);
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(cam.transform.Position().x, 2.0f, 1e-4f);

    second.SetEnabled(false);
    engine.Frame(1.0f / 60.0f);
    // With Second off, First at x 1 takes over; Third was switched on last but loses on priority,
    // so x is not 3.
    EXPECT_NEAR(cam.transform.Position().x, 1.0f, 1e-4f);
    // The brain is declared after the engine and so destroyed before it; it is taken out while
    // both still exist.
    engine.RemoveSystem(brain);
}

}  // namespace
