// Bodies on the floor plane, walls, layers and trigger enter/stay/exit delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Writes a constant floor-plane velocity every fixed step, as game movers do.
class Mover : public Component {
public:
    explicit Mover(Vector3 v) : velocity(v) {}
    Vector3 velocity;
    void FixedUpdate() override { gameObject.GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

// Writes every trigger callback it hears as "Enter:other" etc. into a shared log.
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& log) : _log(log) {}
    int enters = 0, stays = 0, exits = 0;
    bool allInFixedStep = true;
    void OnTriggerEnter(Collider& o) override { Note("Enter", o, enters); }
    void OnTriggerStay(Collider& o) override { Note("Stay", o, stays); }
    void OnTriggerExit(Collider& o) override { Note("Exit", o, exits); }

private:
    void Note(const char* what, Collider& o, int& counter) {
        ++counter;
        allInFixedStep = allInFixedStep && Time::inFixedTimeStep();
        _log.push_back(gameObject.Name() + "." + what + ":" + o.gameObject.Name());
    }
    std::vector<std::string>& _log;
};

ColliderDef Box(Vector3 size, bool trigger = false) {
    ColliderDef d;
    d.shape = ColliderShape::Box;
    d.size = size;
    d.isTrigger = trigger;
    return d;
}
ColliderDef Circle(float r, bool trigger = false) {
    ColliderDef d;
    d.shape = ColliderShape::Circle;
    d.radius = r;
    d.isTrigger = trigger;
    return d;
}

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { Scene::SetRethrowCallbackErrors(true); }
    ~PhysicsTest() override { Scene::SetRethrowCallbackErrors(false); }

    GameObject& Walker(Vector3 at, Vector3 velocity, float radius = 0.5f) {
        GameObject& go = engine.GetScene().CreateGameObject("walker");
        go.transform.SetPosition(at);
        RigidbodyDef rd;
        rd.constraints = RigidbodyConstraints::FreezeRotation;
        go.AddComponent<Rigidbody>(rd);
        go.AddComponent<Collider>(Circle(radius));
        go.AddComponent<Mover>(velocity);
        return go;
    }
    GameObject& StaticObject(const char* name, Vector3 at, const ColliderDef& def) {
        GameObject& go = engine.GetScene().CreateGameObject(name);
        go.transform.SetPosition(at);
        go.AddComponent<Collider>(def);
        return go;
    }

    Engine engine;
    PhysicsWorld& physics = engine.Physics();
    std::vector<std::string> log;
};

// --- Trigger events

TEST_F(PhysicsTest, WalkThroughTriggerEntersOnceStaysEachStepAndExitsOnce) {
    // 1 unit/s through a 1-unit trigger with a 0.5 radius body: about 2 s of overlap at 50 steps/s.
    GameObject& walker = Walker({-3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    GameObject& zone = StaticObject("zone", {0.0f, 0.0f, 0.0f}, Box({1.0f, 1.0f, 1.0f}, true));
    auto& rw = walker.AddComponent<Recorder>(log);
    auto& rz = zone.AddComponent<Recorder>(log);

    int overlappingSteps = 0;
    for (int i = 0; i < 350; ++i) {
        engine.Frame(0.02f);
        if (physics.AreTouching(*walker.GetComponent<Collider>(), *zone.GetComponent<Collider>())) ++overlappingSteps;
    }
    EXPECT_GT(walker.transform.Position().x, 3.0f);
    for (Recorder* r : {&rw, &rz}) {
        EXPECT_EQ(r->enters, 1);
        EXPECT_EQ(r->exits, 1);
        EXPECT_EQ(r->stays, overlappingSteps - 1);
        EXPECT_TRUE(r->allInFixedStep);
    }
    EXPECT_NEAR(overlappingSteps, 100, 3);
    // Both sides hear each event, the earlier-created collider first.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "walker.Enter:zone");
    EXPECT_EQ(log[1], "zone.Enter:walker");
    EXPECT_EQ(log.back(), "zone.Exit:walker");
}

// What ends an overlap early, and whether the survivor hears the exit.
struct EndCase {
    const char* name;
    void (*end)(GameObject& zone);
    bool zoneHearsExit;  // false where the zone's own components go away with it
};

class TriggerEndTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEndTest, EndingMidStayDeliversOneExitAndNoMoreStays) {
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    GameObject& zone = StaticObject("zone", {0.0f, 0.0f, 0.0f}, Box({2.0f, 1.0f, 2.0f}, true));
    auto& rw = walker.AddComponent<Recorder>(log);
    auto& rz = zone.AddComponent<Recorder>(log);
    engine.Run(5, 0.02f);
    ASSERT_EQ(rw.enters, 1);
    ASSERT_EQ(rw.stays, 4);

    // From a frame update, after that frame's physics: a destroyed zone is gone before the next step.
    struct EndInUpdate : Component {
        void (*end)(GameObject&) = nullptr;
        GameObject* zone = nullptr;
        void Update() override {
            if (end) end(*zone);
            end = nullptr;
        }
    };
    auto& ender = walker.AddComponent<EndInUpdate>();
    ender.end = GetParam().end;
    ender.zone = &zone;
    engine.Run(5, 0.02f);
    EXPECT_EQ(rw.exits, 1);
    EXPECT_EQ(rw.stays, 5);  // the step of the frame that ended it still saw the overlap
    EXPECT_EQ(rw.enters, 1);
    EXPECT_TRUE(rw.allInFixedStep);
    if (GetParam().zoneHearsExit) {
        EXPECT_EQ(rz.exits, 1);
    }
    EXPECT_EQ(physics.LiveTriggerPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerEndTest,
    ::testing::Values(
        EndCase{"ColliderDisabled", [](GameObject& z) { z.GetComponent<Collider>()->SetEnabled(false); }, true},
        EndCase{"ObjectDeactivated", [](GameObject& z) { z.SetActive(false); }, false},
        EndCase{"ObjectDestroyed", [](GameObject& z) { z.GetScene().Destroy(z); }, false},
        EndCase{"ColliderDestroyed", [](GameObject& z) { z.GetScene().Destroy(*z.GetComponent<Collider>()); }, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    GameObject& zone = StaticObject("zone", {0.0f, 0.0f, 0.0f}, Box({2.0f, 1.0f, 2.0f}, true));
    auto& rw = walker.AddComponent<Recorder>(log);
    engine.Run(3, 0.02f);
    zone.GetComponent<Collider>()->SetEnabled(false);
    engine.Run(3, 0.02f);
    zone.GetComponent<Collider>()->SetEnabled(true);
    engine.Run(3, 0.02f);
    EXPECT_EQ(rw.enters, 2);
    EXPECT_EQ(rw.exits, 1);
}

TEST_F(PhysicsTest, DisablingInsideATriggerCallbackEndsThePairInTheSameStep) {
    // A pick-up that deactivates itself when touched, as pooled collectables do.
    struct SelfDisabling : Component {
        void OnTriggerEnter(Collider&) override { gameObject.SetActive(false); }
    };
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    GameObject& item = StaticObject("item", {0.2f, 0.0f, 0.0f}, Circle(0.3f, true));
    item.AddComponent<SelfDisabling>();
    auto& rw = walker.AddComponent<Recorder>(log);
    engine.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"walker.Enter:item", "walker.Exit:item"}));
    EXPECT_EQ(rw.stays, 0);
}

// --- Shapes reach Box2D at the step

TEST_F(PhysicsTest, CollidersSwitchedOffBeforeTheStepNeverReachBox2D) {
    // A pool filled in advance: a hundred pick-ups switched on and straight off again, then a few taken.
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    auto& rw = walker.AddComponent<Recorder>(log);
    std::vector<GameObject*> pool;
    for (int i = 0; i < 100; ++i) pool.push_back(&StaticObject("item", {20.0f, 0.0f, 0.0f}, Circle(0.3f, true)));
    EXPECT_EQ(physics.WorldBodyCount(), 1u);  // only the walker's, built when its rigidbody was enabled
    for (GameObject* item : pool) item->SetActive(false);
    engine.Frame(0.02f);
    EXPECT_EQ(physics.WorldBodyCount(), 1u);

    // Taken and moved onto the walker before the next step: met there, not where it was switched on.
    pool[0]->SetActive(true);
    pool[0]->transform.SetPosition({0.2f, 0.0f, 0.0f});
    pool[1]->SetActive(true);
    EXPECT_EQ(physics.WorldBodyCount(), 1u);
    engine.Frame(0.02f);
    EXPECT_EQ(physics.WorldBodyCount(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"walker.Enter:item"}));
    EXPECT_EQ(rw.enters, 1);
}

TEST_F(PhysicsTest, AColliderSwitchedOnBeforeItsRigidbodyMovesWithIt) {
    // The body is added after its collider in the same frame: the shape is the body's, not a static one.
    GameObject& box = engine.GetScene().CreateGameObject("box");
    box.AddComponent<Collider>(Circle(0.5f));
    RigidbodyDef rd;
    rd.constraints = RigidbodyConstraints::FreezeRotation;
    box.AddComponent<Rigidbody>(rd);
    box.AddComponent<Mover>(Vector3(3.0f, 0.0f, 0.0f));
    GameObject& zone = StaticObject("zone", {3.0f, 0.0f, 0.0f}, Box({1.0f, 1.0f, 1.0f}, true));
    auto& rz = zone.AddComponent<Recorder>(log);
    engine.Run(50, 0.02f);
    EXPECT_EQ(physics.WorldBodyCount(), 2u);  // the box's body and the zone's
    EXPECT_GT(box.transform.Position().x, 2.5f);
    EXPECT_EQ(rz.enters, 1);
}

TEST_F(PhysicsTest, TriggersNeedABodyOnOneSide) {
    // Two static colliders never report; a kinematic body moved by its transform does.
    GameObject& zone = StaticObject("zone", {0.0f, 0.0f, 0.0f}, Box({2.0f, 1.0f, 2.0f}, true));
    GameObject& prop = StaticObject("prop", {0.0f, 0.0f, 0.0f}, Circle(0.5f));
    auto& rz = zone.AddComponent<Recorder>(log);
    prop.AddComponent<Recorder>(log);
    GameObject& customer = engine.GetScene().CreateGameObject("customer");
    customer.transform.SetPosition({5.0f, 0.0f, 0.0f});
    RigidbodyDef kinematic;
    kinematic.isKinematic = true;
    customer.AddComponent<Rigidbody>(kinematic);
    customer.AddComponent<Collider>(Circle(0.4f));
    engine.Run(5, 0.02f);
    EXPECT_EQ(rz.enters, 0);

    for (int i = 0; i < 50; ++i) {
        customer.transform.SetPosition({5.0f - 0.1f * static_cast<float>(i + 1), 0.0f, 0.0f});
        engine.Frame(0.02f);
    }
    EXPECT_EQ(rz.enters, 1);
    EXPECT_EQ(log.front(), "zone.Enter:customer");
}

// Who meets whom: a trigger on either side, a body on either side, both found only once.
struct MeetCase {
    const char* name;
    bool aTrigger, aBody, bTrigger, bBody;
    int enters;  // each side hears this many enters and as many exits
};

class TriggerMeetTest : public PhysicsTest, public ::testing::WithParamInterface<MeetCase> {
protected:
    GameObject& Side(const char* name, bool trigger, bool body, Vector3 at) {
        GameObject& go = engine.GetScene().CreateGameObject(name);
        go.transform.SetPosition(at);
        if (body) {
            RigidbodyDef kinematic;  // kinematic bodies never push each other apart
            kinematic.isKinematic = true;
            go.AddComponent<Rigidbody>(kinematic);
        }
        go.AddComponent<Collider>(Circle(0.5f, trigger));
        return go;
    }
};

TEST_P(TriggerMeetTest, MovedTogetherByGameCodeTheyEnterOnceAndExitOnce) {
    const MeetCase& c = GetParam();
    GameObject& a = Side("a", c.aTrigger, c.aBody, {0.0f, 0.0f, 0.0f});
    GameObject& b = Side("b", c.bTrigger, c.bBody, {5.0f, 0.0f, 0.0f});
    auto& ra = a.AddComponent<Recorder>(log);
    auto& rb = b.AddComponent<Recorder>(log);
    engine.Run(3, 0.02f);  // resting apart: a body may fall asleep before b comes to it
    b.transform.SetPosition({0.3f, 0.0f, 0.0f});
    engine.Run(4, 0.02f);
    EXPECT_EQ(physics.LiveTriggerPairCount(), c.enters > 0 ? 1u : 0u);
    b.transform.SetPosition({5.0f, 0.0f, 0.0f});
    engine.Run(2, 0.02f);
    for (Recorder* r : {&ra, &rb}) {
        EXPECT_EQ(r->enters, c.enters);
        EXPECT_EQ(r->stays, 3 * c.enters);
        EXPECT_EQ(r->exits, c.enters);
    }
    EXPECT_EQ(physics.LiveTriggerPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pairings, TriggerMeetTest,
                         ::testing::Values(MeetCase{"StaticTriggerAndBody", true, false, false, true, 1},
                                           MeetCase{"BodyAndStaticTrigger", false, true, true, false, 1},
                                           MeetCase{"TriggerBodyAndStaticSolid", true, true, false, false, 1},
                                           MeetCase{"TwoTriggerBodies", true, true, true, true, 1},
                                           MeetCase{"TriggerBodyAndSolidBody", false, true, true, true, 1},
                                           MeetCase{"TwoStaticTriggers", true, false, true, false, 0},
                                           MeetCase{"TwoSolidBodies", false, true, false, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A body that has rested a while has already looked around it; what changes near it afterwards must
// still be met, however it comes or goes.
struct RestingCase {
    const char* name;
    // Runs once the body has rested; `zone` is a static trigger 3 m away, `walker` the resting body.
    void (*change)(Engine& engine, GameObject& walker, GameObject& zone);
    int enters, exits;
};

class RestingBodyTest : public PhysicsTest, public ::testing::WithParamInterface<RestingCase> {};

TEST_P(RestingBodyTest, WhatComesNearLaterIsStillMet) {
    const RestingCase& c = GetParam();
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    GameObject& zone = StaticObject("zone", {3.0f, 0.0f, 0.0f}, Box({1.0f, 1.0f, 1.0f}, true));
    auto& rw = walker.AddComponent<Recorder>(log);
    engine.Run(10, 0.02f);
    ASSERT_EQ(rw.enters, 0);
    c.change(engine, walker, zone);
    engine.Run(3, 0.02f);
    EXPECT_EQ(rw.enters, c.enters);
    EXPECT_EQ(rw.exits, c.exits);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RestingBodyTest,
    ::testing::Values(RestingCase{"TriggerJumpsOntoIt",
                                  [](Engine&, GameObject&, GameObject& zone) {
                                      zone.transform.SetPosition({0.2f, 0.0f, 0.0f});
                                  },
                                  1, 0},
                      RestingCase{
                          "TriggerCreepsUpToIt",
                          [](Engine& engine, GameObject&, GameObject& zone) {
                              for (int i = 0; i < 25; ++i) {
                                  zone.transform.SetPosition({3.0f - 0.1f * static_cast<float>(i + 1), 0.0f, 0.0f});
                                  engine.Frame(0.02f);
                              }
                          },
                          1, 0},
                      RestingCase{"TriggerComesAndCreepsAway",
                                  [](Engine& engine, GameObject&, GameObject& zone) {
                                      zone.transform.SetPosition({0.0f, 0.0f, 0.0f});
                                      engine.Run(3, 0.02f);
                                      for (int i = 0; i < 20; ++i) {
                                          zone.transform.SetPosition({0.1f * static_cast<float>(i + 1), 0.0f, 0.0f});
                                          engine.Frame(0.02f);
                                      }
                                  },
                                  1, 1},
                      RestingCase{"TriggerMadeBesideIt",
                                  [](Engine& engine, GameObject&, GameObject&) {
                                      GameObject& late = engine.GetScene().CreateGameObject("late");
                                      late.transform.SetPosition({0.6f, 0.0f, 0.0f});
                                      late.AddComponent<Collider>(Box({0.5f, 1.0f, 0.5f}, true));
                                  },
                                  1, 0},
                      RestingCase{"TriggerSwitchedOnBesideIt",
                                  [](Engine& engine, GameObject&, GameObject& zone) {
                                      zone.SetActive(false);
                                      engine.Frame(0.02f);
                                      zone.transform.SetPosition({0.0f, 0.0f, 0.0f});
                                      zone.SetActive(true);
                                  },
                                  1, 0},
                      RestingCase{"TriggerReplacedWhereItWas",
                                  [](Engine& engine, GameObject&, GameObject& zone) {
                                      zone.transform.SetPosition({0.0f, 0.0f, 0.0f});
                                      engine.Run(2, 0.02f);
                                      engine.GetScene().Destroy(zone);
                                      engine.Frame(0.02f);
                                      GameObject& again = engine.GetScene().CreateGameObject("again");
                                      again.AddComponent<Collider>(Box({1.0f, 1.0f, 1.0f}, true));
                                  },
                                  2, 1},
                      RestingCase{"BodyPutOntoIt",
                                  [](Engine&, GameObject& walker, GameObject&) {
                                      walker.transform.SetPosition({3.0f, 0.0f, 0.0f});
                                  },
                                  1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, ATriggerAndASolidOfOneBodyNeverMeet) {
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    GameObject& reach = engine.GetScene().CreateGameObject("reach", &walker.transform);
    reach.AddComponent<Collider>(Circle(1.0f, true));
    auto& rr = reach.AddComponent<Recorder>(log);
    engine.Run(3, 0.02f);
    EXPECT_EQ(rr.enters, 0);
    EXPECT_EQ(physics.LiveTriggerPairCount(), 0u);
}

// --- Solids and layers

TEST_F(PhysicsTest, AStaticWallFollowsItsTransformWhenTurnedOrMoved) {
    // A thin wall across the walker's way; turned to lie along it, the way is free; moved back in front, shut.
    GameObject& wall = StaticObject("wall", {2.5f, 0.0f, 0.0f}, Box({0.2f, 2.0f, 6.0f}));
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    engine.Run(50, 0.02f);
    EXPECT_LT(walker.transform.Position().x, 2.5f);
    wall.transform.SetRotation(math::Euler(0.0f, 90.0f, 0.0f));
    wall.transform.SetPosition({2.5f, 0.0f, 3.5f});  // now along x, beside the walker's line
    engine.Run(50, 0.02f);
    EXPECT_GT(walker.transform.Position().x, 4.0f);
    wall.transform.SetRotation(math::Identity);
    wall.transform.SetPosition({walker.transform.Position().x + 1.5f, 0.0f, 0.0f});
    const float shutAt = wall.transform.Position().x;
    engine.Run(50, 0.02f);
    EXPECT_LT(walker.transform.Position().x, shutAt);
}

TEST_F(PhysicsTest, AStaticWallFollowsWhatItHangsFromAndStaysPutWhenReadButNotMoved) {
    // The wall is a child of a frame; the frame is moved, read and moved again between steps.
    GameObject& frame = engine.GetScene().CreateGameObject("frame");
    GameObject& wall = engine.GetScene().CreateGameObject("wall", &frame.transform);
    wall.transform.SetLocalPosition({2.5f, 0.0f, 0.0f});
    wall.AddComponent<Collider>(Box({0.2f, 2.0f, 6.0f}));
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    engine.Run(50, 0.02f);
    EXPECT_LT(walker.transform.Position().x, 2.5f);
    frame.transform.SetPosition({0.0f, 0.0f, 5.0f});
    (void)wall.transform.Position();
    frame.transform.SetPosition({0.0f, 0.0f, 10.0f});
    engine.Run(50, 0.02f);
    EXPECT_GT(walker.transform.Position().x, 4.0f) << "the way is free once the frame took the wall away";
    frame.transform.SetPosition({walker.transform.Position().x - 1.0f, 0.0f, 0.0f});
    const float shutAt = wall.transform.Position().x;
    engine.Run(50, 0.02f);
    EXPECT_LT(walker.transform.Position().x, shutAt) << "and shut when it brings it back";
}

TEST_F(PhysicsTest, WallStopsTheBodyWhichSlidesAlongIt) {
    // A wall at x = 2 and a walker pushing diagonally into it.
    StaticObject("wall", {2.5f, 0.0f, 0.0f}, Box({1.0f, 2.0f, 40.0f}));
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 3.0f});
    float maxX = 0.0f;
    for (int i = 0; i < 150; ++i) {
        engine.Frame(0.02f);
        maxX = std::max(maxX, walker.transform.Position().x);
    }
    EXPECT_LE(maxX, 1.5f + 0.05f);                   // wall face minus the radius, with Box2D's skin
    EXPECT_GT(walker.transform.Position().z, 8.0f);  // most of 3 units/s for 3 s
}

TEST_F(PhysicsTest, FastWalkersDoNotTunnelThroughThinWalls) {
    for (float speed : {5.0f, 20.0f, 60.0f}) {
        SCOPED_TRACE(speed);
        GameObject& wall = StaticObject("wall", {2.05f, 0.0f, 0.0f}, Box({0.1f, 2.0f, 10.0f}));
        GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {speed, 0.0f, 0.0f}, 0.2f);
        engine.Run(60, 0.02f);
        EXPECT_LT(walker.transform.Position().x, 2.0f);
        engine.GetScene().Destroy(walker);
        engine.GetScene().Destroy(wall);
        engine.Frame(0.02f);
    }
}

TEST_F(PhysicsTest, ShapesAtDifferentHeightsPassEachOther) {
    // A counter and a trigger zone on the floor, a walker on a bridge deck 3 units above them.
    StaticObject("counter", {2.5f, 0.0f, 0.0f}, Box({1.0f, 1.0f, 4.0f}));
    GameObject& zone = StaticObject("zone", {5.0f, 0.0f, 0.0f}, Box({1.0f, 1.0f, 1.0f}, true));
    auto& rz = zone.AddComponent<Recorder>(log);
    GameObject& walker = Walker({0.0f, 3.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    walker.GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation |
                                                     RigidbodyConstraints::FreezePositionY);
    engine.Run(150, 0.02f);
    EXPECT_GT(walker.transform.Position().x, 8.0f);
    EXPECT_EQ(rz.enters, 0);

    // Back on the floor both meet it again.
    walker.transform.SetPosition({8.0f, 0.0f, 0.0f});
    walker.GetComponent<Mover>()->velocity = {-3.0f, 0.0f, 0.0f};
    engine.Run(150, 0.02f);
    EXPECT_EQ(rz.enters, 1);
    EXPECT_GT(walker.transform.Position().x, 3.0f - 0.05f);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatBlocksAndWhatTriggers) {
    StaticObject("wall", {2.5f, 0.0f, 0.0f}, Box({1.0f, 2.0f, 4.0f})).SetLayer(5);
    GameObject& zone = StaticObject("zone", {6.0f, 0.0f, 0.0f}, Box({1.0f, 1.0f, 1.0f}, true));
    zone.SetLayer(6);
    auto& rz = zone.AddComponent<Recorder>(log);
    GameObject& walker = Walker({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    walker.SetLayer(10);
    physics.IgnoreLayerCollision(11, 5);
    physics.IgnoreLayerCollision(11, 6);
    engine.Run(30, 0.02f);
    EXPECT_LT(walker.transform.Position().x, 1.6f);  // layer 10 is held by the wall

    walker.SetLayer(11);  // as on the bridge
    engine.Run(150, 0.02f);
    EXPECT_GT(walker.transform.Position().x, 8.0f);
    EXPECT_EQ(rz.enters, 0);
    EXPECT_FALSE(physics.GetLayerCollision(5, 11));
    EXPECT_TRUE(physics.GetLayerCollision(5, 10));
}

TEST_F(PhysicsTest, LayerOutsideTheTableNamesTheArgument) {
    try {
        physics.SetLayerCollision(3, 32, false);
        FAIL() << "expected out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("layerB"), std::string::npos);
    }
    EXPECT_THROW((void)physics.GetLayerCollision(-1, 0), std::out_of_range);
}

// --- Height

TEST_F(PhysicsTest, BodyFallsToTheGroundUnderItAndRestsThere) {
    GameObject& walker = Walker({0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    auto* rb = walker.GetComponent<Rigidbody>();
    // A platform whose top is at 1, under the walker's spot.
    ColliderDef ground = Box({4.0f, 1.0f, 4.0f});
    ground.isGround = true;
    StaticObject("platform", {0.0f, 0.5f, 0.0f}, ground);
    struct Fall : Component {
        void FixedUpdate() override {
            auto* body = gameObject.GetComponent<Rigidbody>();
            Vector3 v = body->Velocity();
            body->SetVelocity({v.x, -1.5f, v.z});
        }
    };
    walker.AddComponent<Fall>();
    engine.Run(120, 0.02f);
    EXPECT_FLOAT_EQ(walker.transform.Position().y, 1.0f);
    EXPECT_FLOAT_EQ(rb->Velocity().y, 0.0f);

    // Off the platform it goes down to the floor.
    walker.transform.SetPosition({5.0f, 1.0f, 0.0f});
    engine.Run(120, 0.02f);
    EXPECT_FLOAT_EQ(walker.transform.Position().y, 0.0f);
    EXPECT_NEAR(walker.transform.Position().x, 5.0f, 1e-4f);  // a teleport by game code is kept

    rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    walker.transform.SetPosition({5.0f, 2.0f, 0.0f});
    engine.Run(20, 0.02f);
    EXPECT_FLOAT_EQ(walker.transform.Position().y, 2.0f);
}

}  // namespace
}  // namespace engine
