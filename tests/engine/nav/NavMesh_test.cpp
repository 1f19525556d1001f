// The navigation mesh baked from a small room and the crowd that walks on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Vector3;

// Speeds and time limits below are in game time, so the results do not depend on how fast the
// machine runs the frames.
constexpr float Step = 1.0f / 60.0f;

// Counts enter events only, so staying inside a trigger for many steps adds nothing.
struct TriggerProbe : engine::Component {
    int enters = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
};

// A 10 m square room; a wall across it from the west side leaves a gap in the east.
class NavMeshTest : public ::testing::Test {
protected:
    // The surface is only set up here. The mesh is baked during a later Frame(), so boxes a test
    // adds before its first frame are part of it.
    void SetUp() override {
        surface = &scene().CreateGameObject("Navigation").AddComponent<engine::NavMeshSurface>();
        surface->settings.floorMin = {-5.0f, -5.0f};
        surface->settings.floorMax = {5.0f, 5.0f};
    }
    engine::Scene& scene() { return engine.GetScene(); }
    engine::Collider& Box(const Vector3& at, const Vector3& size, bool trigger = false) {
        auto& go = scene().CreateGameObject("Box");
        go.transform.SetPosition(at);
        engine::ColliderDef def;
        def.size = size;
        // The object sits on the floor and the collider is raised by half its height, so callers
        // give floor positions: a box 1 m high has its centre at y = 0.5.
        def.center = {0.0f, size.y * 0.5f, 0.0f};
        def.isTrigger = trigger;
        return go.AddComponent<engine::Collider>(def);
    }
    // The wall is 0.4 m thick, from z = -0.2 to 0.2, and leaves 3 m free up to the room's east
    // edge at x = 5.
    void Wall() { Box({-1.5f, 0.0f, 0.0f}, {7.0f, 1.0f, 0.4f}); }  // x from -5 to 2
    // The 0.3 m radius and the speed of 2 m/s set here are what the clearances and durations in
    // the tests are worked out from; changing either means working those out again.
    engine::NavMeshAgent& Agent(const Vector3& at) {
        auto& go = scene().CreateGameObject("Agent");
        go.transform.SetPosition(at);
        engine::RigidbodyDef body;
        body.isKinematic = true;
        go.AddComponent<engine::Rigidbody>(body);
        engine::ColliderDef shape;
        shape.shape = engine::ColliderShape::Circle;
        shape.radius = 0.3f;
        shape.center = {0.0f, 0.5f, 0.0f};
        shape.isTrigger = true;
        go.AddComponent<engine::Collider>(shape);
        auto& agent = go.AddComponent<engine::NavMeshAgent>();
        agent.SetSpeed(2.0f);
        return agent;
    }
    // Runs until the agent arrives or the time is up; the seconds it took, or -1.
    float WalkUntilArrived(engine::NavMeshAgent& agent, float limit) {
        // The step has already run when arrival is checked, hence t + Step. That also makes a
        // success greater than zero, which callers use to tell it from -1.
        for (float t = 0.0f; t < limit; t += Step) {
            engine.Frame(Step);
            if (agent.HasArrived()) return t + Step;
        }
        return -1.0f;
    }

    engine::Engine engine;
    engine::NavMeshSurface* surface = nullptr;
};

TEST_F(NavMeshTest, AnAgentWalksAroundAWallToItsDestinationAtItsSpeed) {
    Wall();
    auto& agent = Agent({-3.0f, 0.0f, -3.0f});
    // The path length can be asked for only once a mesh exists, and this frame bakes it.
    engine.Frame(Step);
    ASSERT_TRUE(surface->IsBaked());
    ASSERT_TRUE(agent.IsOnNavMesh());
    const Vector3 goal{-3.0f, 0.0f, 3.0f};
    const float path = surface->PathLength(agent.transform.Position(), goal);
    // Straight through would be 6 m. Round the wall's end at (2, 0) each leg is the root of 5² +
    // 3², about 5.83 m, so the path is about 11.66 m; half a metre is allowed for the mesh's
    // coarseness.
    EXPECT_GT(path, 2.0f * std::sqrt(5.0f * 5.0f + 3.0f * 3.0f) - 0.5f) << "round the east end of the wall";
    agent.SetDestination(goal);
    float closestToWall = 10.0f;
    float seconds = -1.0f;
    for (float t = 0.0f; t < 15.0f && seconds < 0.0f; t += Step) {
        engine.Frame(Step);
        const Vector3 p = agent.transform.Position();
        // East of x = 2 there is no wall, and the agent has to cross z = 0 there, so only
        // positions beside the wall count.
        if (p.x < 2.0f) closestToWall = std::min(closestToWall, std::fabs(p.z));
        if (agent.HasArrived()) seconds = t;
    }
    ASSERT_GT(seconds, 0.0f) << "arrived";
    // Half the wall's thickness plus most of the agent's 0.3 m radius. Walking through the wall
    // would bring the distance close to zero, as a step at 2 m/s covers only about 3 cm.
    EXPECT_GT(closestToWall, 0.2f + 0.25f) << "never through the wall, and kept its radius from it";
    EXPECT_GT(seconds, path / 2.0f) << "no faster than its speed";
    // At 2 m/s the path of about 11.7 m takes some 5.8 s; the extra 2.5 s leaves room for speeding
    // up, turning and slowing down.
    EXPECT_LT(seconds, path / 2.0f + 2.5f);
    EXPECT_LT(glm::distance(agent.transform.Position(), goal), 0.15f);
}

TEST_F(NavMeshTest, AStoppedAgentStandsAndWalksOnWhenLetGo) {
    auto& agent = Agent({-3.0f, 0.0f, 0.0f});
    agent.SetDestination({3.0f, 0.0f, 0.0f});
    engine.Run(30, Step);
    agent.SetStopped(true);
    // One frame lets the stop take effect before the position is noted, so the second that follows
    // measures standing still only.
    engine.Frame(Step);
    const Vector3 at = agent.transform.Position();
    EXPECT_GT(at.x, -3.0f + 0.3f);
    engine.Run(60, Step);
    EXPECT_LT(glm::distance(agent.transform.Position(), at), 1e-3f) << "planted at once";
    // Standing still on command must not pass for arrival: the destination is kept and used again
    // once the agent is let go.
    EXPECT_FALSE(agent.HasArrived());
    agent.SetStopped(false);
    EXPECT_GT(WalkUntilArrived(agent, 6.0f), 0.0f);
}

TEST_F(NavMeshTest, StoppedAgentsDoNotSideStepAPasserByAndSteerRoundEachOtherOnceLetGo) {
    auto& a = Agent({-1.5f, 0.0f, 0.0f});
    auto& b = Agent({1.5f, 0.0f, 0.05f});
    a.SetStopped(true);
    b.SetStopped(true);
    // Destinations are given while both are stopped, so they have somewhere to go and only the
    // stop holds them in place.
    a.SetDestination({1.5f, 0.0f, 0.0f});
    b.SetDestination({-1.5f, 0.0f, 0.0f});
    engine.Frame(Step);
    // Noted after a frame, so any shift from being placed on the mesh is not mistaken for a
    // sidestep later.
    const Vector3 atA = a.transform.Position(), atB = b.transform.Position();
    // Close enough to both to be steered round, too far for the bodies to push each other.
    auto& walker = Agent({-3.0f, 0.0f, 0.7f});
    walker.SetDestination({3.0f, 0.0f, 0.7f});
    // The walker's 6 m take about 3 s at 2 m/s. By the end of the 5 s it stands at the far side,
    // out of the way of the exchange that follows.
    engine.Run(5 * 60, Step);
    EXPECT_GT(walker.transform.Position().x, 2.5f);
    EXPECT_EQ(a.transform.Position(), atA) << "planted while the walker went by";
    EXPECT_EQ(b.transform.Position(), atB);

    a.SetStopped(false);
    b.SetStopped(false);
    float closest = 10.0f;
    for (int f = 0; f < 8 * 60; ++f) {
        engine.Frame(Step);
        closest = std::min(closest, glm::distance(a.transform.Position(), b.transform.Position()));
    }
    // Each is compared with the other's starting place, which is its destination to within 5 cm.
    EXPECT_LT(glm::distance(a.transform.Position(), atB), 0.25f) << "the two changed places";
    EXPECT_LT(glm::distance(b.transform.Position(), atA), 0.25f);
    // Bodies that only bump stay about two radii (0.6 m) apart; walkers that steer give each other room.
    EXPECT_GT(closest, 0.8f) << "let go, each steers round the other again";
}

TEST_F(NavMeshTest, TwoAgentsWalkingAtEachOtherPassWithoutOverlapping) {
    auto& a = Agent({-3.0f, 0.0f, 0.0f});
    // The 5 cm offset keeps the meeting from being perfectly symmetrical, which would give neither
    // a side to prefer.
    auto& b = Agent({3.0f, 0.0f, 0.05f});
    a.SetDestination({3.0f, 0.0f, 0.0f});
    b.SetDestination({-3.0f, 0.0f, 0.0f});
    float closest = 10.0f;
    // Ends as soon as both have arrived, or after 8 s, so a deadlock fails the checks below and
    // does not hang the test.
    for (int f = 0; f < 8 * 60 && !(a.HasArrived() && b.HasArrived()); ++f) {
        engine.Frame(Step);
        closest = std::min(closest, glm::distance(a.transform.Position(), b.transform.Position()));
    }
    EXPECT_TRUE(a.HasArrived());
    EXPECT_TRUE(b.HasArrived());
    EXPECT_GT(closest, 0.45f) << "two radii of 0.3 m, give or take the crowd's slack";
}

// Two walkers whose ways cross where only one fits at a time: neither may wait on the other for good.
struct Crossing {
    const char* name;
    // Passed straight to Box(), so the centre's y is the floor the wall stands on, not its middle.
    std::vector<std::pair<Vector3, Vector3>> walls;  // centre, size
    Vector3 fromA, toA, fromB, toB;
    float limit;  // s of game time for both to arrive
};

// Two walkers meeting head-on in a 6 m passage between walls 0.4 m thick, centred `wallOffset` either side.
Crossing HeadOn(const char* name, float wallOffset) {
    // The free width is twice the offset less one wall's thickness: 2 * 0.85 - 0.4 = 1.3 m,
    // against 1.2 m for two bodies side by side. B starts 2 cm off the line so the meeting is not
    // exactly symmetrical.
    return {name,
            {{{0.0f, 0.0f, wallOffset}, {6.0f, 1.0f, 0.4f}}, {{0.0f, 0.0f, -wallOffset}, {6.0f, 1.0f, 0.4f}}},
            {-4.0f, 0.0f, 0.0f},
            {4.0f, 0.0f, 0.0f},
            {4.0f, 0.0f, 0.02f},
            {-4.0f, 0.0f, 0.0f},
            12.0f};
}

class NavMeshCrossingTest : public NavMeshTest, public ::testing::WithParamInterface<Crossing> {};

TEST_P(NavMeshCrossingTest, BothWalkersGetThrough) {
    const Crossing& c = GetParam();
    // The walls have to be there before the first frame, or the mesh would be baked without them
    // and both would walk straight through.
    for (const auto& [at, size] : c.walls) Box(at, size);
    auto& a = Agent(c.fromA);
    auto& b = Agent(c.fromB);
    a.SetDestination(c.toA);
    b.SetDestination(c.toB);
    float arrivedA = -1.0f, arrivedB = -1.0f;
    float closest = 10.0f;
    for (float t = 0.0f; t < c.limit && (arrivedA < 0.0f || arrivedB < 0.0f); t += Step) {
        engine.Frame(Step);
        // The first arrival is kept, so a walker that is later nudged off its goal by the other
        // still counts as arrived.
        if (arrivedA < 0.0f && a.HasArrived()) arrivedA = t;
        if (arrivedB < 0.0f && b.HasArrived()) arrivedB = t;
        closest = std::min(closest, glm::distance(a.transform.Position(), b.transform.Position()));
    }
    EXPECT_GE(arrivedA, 0.0f) << c.name << ": A stands at " << a.transform.Position().x << ", "
                              << a.transform.Position().z;
    EXPECT_GE(arrivedB, 0.0f) << c.name << ": B stands at " << b.transform.Position().x << ", "
                              << b.transform.Position().z;
    EXPECT_GT(closest, 0.4f) << c.name << ": they pushed past, not through, each other";
}

// The shelves' inner faces are at x = -0.55 and 0.55, a gap of 1.1 m, less than the 1.2 m two
// bodies need. Both walkers start at z = 0.9, 0.4 m from the front faces at z = 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, NavMeshCrossingTest,
                         ::testing::Values(
                             // Two shelves with a gap one walker wide between them; each walker starts against the
                             // front of its own shelf and goes round behind it through the gap.
                             Crossing{"shelves",
                                      {{{-1.05f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
                                       {{1.05f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}},
                                      {-1.05f, 0.0f, 0.9f},
                                      {-1.05f, 0.0f, -0.9f},
                                      {1.05f, 0.0f, 0.9f},
                                      {1.05f, 0.0f, -0.9f},
                                      12.0f},
                             // Head-on along a passage just wide enough for two, and two wider ones.
                             HeadOn("passage 1.3", 0.85f), HeadOn("passage 1.6", 1.0f), HeadOn("passage 2.0", 1.2f)));

TEST_F(NavMeshTest, AnObstacleAddedLaterCountsOnlyAfterTheMeshIsMarkedDirty) {
    engine.Frame(Step);
    const Vector3 from{-3.0f, 0.0f, -3.0f}, to{-3.0f, 0.0f, 3.0f};
    const float open = surface->PathLength(from, to);
    EXPECT_NEAR(open, 6.0f, 0.3f);
    Wall();
    engine.Frame(Step);
    // The wall's collider exists by now, but paths come from the mesh baked before it, so the
    // length must not change.
    EXPECT_NEAR(surface->PathLength(from, to), open, 1e-3f);
    surface->MarkDirty();
    engine.Frame(Step);
    // The way round is about 11.7 m against 6 m before; 4 m more is a bound that only a real
    // detour meets.
    EXPECT_GT(surface->PathLength(from, to), open + 4.0f);
}

TEST_F(NavMeshTest, AHeldBakeWaitsItsStepsWithAgentsStandingThenTheyWalk) {
    auto& agent = Agent({-3.0f, 0.0f, 0.0f});
    agent.SetDestination({3.0f, 0.0f, 0.0f});
    // Two steps are held and the third bakes. The destination was given before there was a mesh,
    // and has to survive the wait.
    surface->HoldBake(2);
    engine.Run(2, Step);
    EXPECT_FALSE(surface->IsBaked());
    EXPECT_LT(glm::distance(agent.transform.Position(), Vector3(-3.0f, 0.0f, 0.0f)), 1e-4f);
    engine.Frame(Step);
    EXPECT_TRUE(surface->IsBaked());
    EXPECT_GT(WalkUntilArrived(agent, 6.0f), 0.0f);
}

TEST_F(NavMeshTest, AWalkingAgentsBodySetsOffTriggersOnItsWay) {
    auto& trigger = Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
    auto& probe = trigger.gameObject.AddComponent<TriggerProbe>();
    auto& agent = Agent({-3.0f, 0.0f, 0.0f});
    agent.SetDestination({3.0f, 0.0f, 0.0f});
    EXPECT_GT(WalkUntilArrived(agent, 6.0f), 0.0f);
    // The overlap lasts about 1.6 m of walking, some 48 steps at 2 m/s, yet entering counts once.
    // The count also shows that the agent walked through the trigger and not round it.
    EXPECT_EQ(probe.enters, 1);
}

TEST_F(NavMeshTest, AFloorWithNothingWalkableBakesNoMeshAndAgentsStandStill) {
    // Made before the first frame, because the warning checked at the end is logged while frames
    // run.
    engine::LogCapture log;
    // A box of 12 m on a floor of 10 m reaches 1 m past each edge, so no walkable strip is left
    // along the sides.
    Box({0.0f, 0.0f, 0.0f}, {12.0f, 1.0f, 12.0f});  // covers the whole room
    auto& agent = Agent({-3.0f, 0.0f, 0.0f});
    agent.SetDestination({3.0f, 0.0f, 0.0f});
    engine.Run(30, Step);
    EXPECT_FALSE(surface->IsBaked());
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.transform.Position(), (Vector3{-3.0f, 0.0f, 0.0f}));
    // A negative length stands for no path, so callers must check the sign before using it as a
    // distance.
    EXPECT_LT(surface->PathLength({-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}), 0.0f);
    // This must stop the test when nothing was logged: the next line takes the last entry, which
    // an empty log does not have.
    ASSERT_GE(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_NE(log.Lines().back().text.find("no navigation mesh"), std::string::npos);
}

}  // namespace
