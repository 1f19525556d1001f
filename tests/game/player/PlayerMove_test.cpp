// Walking by drag relative to the camera, the velocity blend, input switched off, the joystick, ladders,
// the bridge layer and the escape jump.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/player/Climb.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerMove.h"

namespace game {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

constexpr float Speed = 4.0f;
// Length of a full-speed drag in viewport units. On the 1000 px test screen that is 200 px, so a
// drag of 0.1 gives half of Speed and anything from 0.2 up gives all of it.
constexpr float Swipe = 0.2f;
constexpr float FrameStep = 1.0f / 60.0f;

// Holds a whole engine for each test. Spawn builds camera, joystick and player, then DragBy and
// Release feed the pointer and run the frames in which it is read. The pointers below stay null
// until Spawn has run, so a test must call it before touching them or DragBy's results.
class PlayerMoveTest : public ::testing::Test {
protected:
    // The rethrow switch is static and outlives the fixture, so the destructor turns it off again
    // for whichever test runs next. The square 1000 px screen lets viewport units turn into pixels
    // by one factor on both axes.
    PlayerMoveTest() {
        engine::Scene::SetRethrowCallbackErrors(true);
        input.SetScreenSize({1000.0f, 1000.0f});
    }
    ~PlayerMoveTest() override { engine::Scene::SetRethrowCallbackErrors(false); }

    // A camera tilted down 45° and turned `yaw` degrees; then the player at `at`.
    PlayerMove& Spawn(float cameraYaw, Vector3 at = {0.0f, 0.0f, 0.0f}) {
        engine::GameObject& cam = Scene().CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        // The tilt matters to the drag tests. They expect a flat vector of full length, so the
        // camera's forward must be flattened and normalised again; with the tilt merely cut off,
        // full speed would come out as 4 × cos 45°, about 2.83.
        cam.transform.SetRotation(engine::math::Euler(45.0f, cameraYaw, 0.0f));

        engine::GameObject& ui = Scene().CreateGameObject("Joystick");
        stick = &ui.AddComponent<Joystick>();
        stick->outerSize = {200.0f, 200.0f};

        player = &Scene().CreateGameObject("Player");
        player->SetTag("Player");
        player->SetLayer(PlayerMove::NORMAL_LAYER);
        player->transform.SetPosition(at);
        engine::RigidbodyDef rd;
        rd.constraints = engine::RigidbodyConstraints::FreezeRotation;
        body = &player->AddComponent<engine::Rigidbody>(rd);
        engine::ColliderDef cd;
        cd.shape = engine::ColliderShape::Capsule;
        cd.radius = 0.4f;
        player->AddComponent<engine::Collider>(cd);
        move = &player->AddComponent<PlayerMove>();
        move->speed = Speed;
        move->maxSwipeDistance = Swipe;
        move->joystick = stick;
        // One frame lets the new components start with the fields set above. The joystick hides
        // itself when it starts, so a test that showed it earlier would see that undone.
        engine.Frame(FrameStep);
        return *move;
    }
    // Presses at the centre now and holds the pointer at centre + offset from the next frame on.
    void DragBy(Vector2 offset) {
        // Press and motion go into separate frames, so the drag has a known origin at the centre.
        // An offset of {0, 0.3} then moves the pointer from (500, 500) to (500, 800).
        input.FeedMouseButton(true, {500.0f, 500.0f});
        engine.Frame(FrameStep);
        input.FeedMouseMotion((Vector2(0.5f) + offset) * 1000.0f);
        engine.Run(2, FrameStep);
    }
    void Release() {
        // The frame after the release is what lets the player and joystick react, so callers can
        // check the result straight away.
        input.FeedMouseButton(false, {500.0f, 500.0f});
        engine.Frame(FrameStep);
    }
    engine::Scene& Scene() { return engine.GetScene(); }

    // Must stay declared before `input`, whose initialiser calls into it; members are initialised
    // in the order of their declaration.
    engine::Engine engine;
    engine::Input& input = engine.GetInput();
    engine::GameObject* player = nullptr;
    engine::Rigidbody* body = nullptr;
    PlayerMove* move = nullptr;
    Joystick* stick = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// --- Drag to move vector

struct DragCase {
    const char* name;
    Vector2 drag;      // viewport units from the press
    Vector3 expected;  // move vector, camera turned 90° (its flat forward is +x, its right -z)
    // Equals the drag length divided by Swipe, capped at 1: 0.1 / 0.2 gives 0.5, while 0.3 / 0.2
    // is cut to 1.
    float knob;        // knob offset as a fraction of the ring's radius
};

class DragTest : public PlayerMoveTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, DragGivesMoveVectorRelativeToTheCamera) {
    const DragCase& c = GetParam();
    Spawn(90.0f);
    DragBy(c.drag);
    ExpectNear(move->GetMoveVector(), c.expected);
    EXPECT_TRUE(stick->IsVisible());
    // The ring is 200 px wide, so its radius is 100 px and a knob value of 0.5 means 50 px from
    // the ring's centre.
    EXPECT_NEAR(glm::length(stick->InnerAnchoredPosition()), c.knob * 100.0f, 1e-2f);
    EXPECT_EQ(stick->OuterAnchoredPosition(), Vector2(0.0f, 0.0f));  // ring at the press, the centre

    // The body follows: after a second it walks at the wanted velocity along the floor.
    const Vector3 start = player->transform.Position();
    engine.Run(60, FrameStep);
    Vector3 v = body->Velocity();
    // Only the horizontal part is compared with the move vector; the height has its own check at
    // the end.
    v.y = 0.0f;
    ExpectNear(v, c.expected, 1e-2f);
    const Vector3 walked = player->transform.Position() - start;
    // The dot product measures the distance covered in the wanted direction, so sideways drift
    // does not count. The factor 0.8 leaves room for the speed-up at the start: more than 3.2
    // units at full speed, more than 1.6 at half speed.
    EXPECT_GT(glm::dot(walked, glm::normalize(c.expected)), 0.8f * glm::length(c.expected));
    EXPECT_FLOAT_EQ(player->transform.Position().y, 0.0f);  // held on the floor
}

// The lambda at the end turns each case's name into part of the test name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    ::testing::Values(DragCase{"StraightUpIsCameraForward", {0.0f, 0.3f}, {Speed, 0.0f, 0.0f}, 1.0f},
                      DragCase{"RightIsCameraRight", {0.3f, 0.0f}, {0.0f, 0.0f, -Speed}, 1.0f},
                      DragCase{"LeftIsCameraLeft", {-0.3f, 0.0f}, {0.0f, 0.0f, Speed}, 1.0f},
                      DragCase{"HalfSwipeIsHalfSpeed", {0.0f, Swipe / 2}, {Speed / 2, 0.0f, 0.0f}, 0.5f},
                      DragCase{"LongSwipeCapsAtFullSpeed", {0.0f, -0.45f}, {-Speed, 0.0f, 0.0f}, 1.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerMoveTest, KeysDriveTheSameDrag) {
    Spawn(0.0f);
    input.FeedKey(engine::Key::D, true);
    engine.Run(3, FrameStep);
    // With the camera at yaw 0 its right is +x, unlike the 90° cases above where right is -z.
    ExpectNear(move->GetMoveVector(), {Speed, 0.0f, 0.0f});  // camera's right, at full speed
}

TEST_F(PlayerMoveTest, ASlowFrameShowsTheRingWhereTheFingerLandedAndTheDragFromTheNextFrame) {
    Spawn(0.0f);
    // Ten frames a second: the press and 40 px of drag arrive in one frame.
    input.FeedMouseButton(true, {300.0f, 400.0f});
    // This sideways detour is taken back by the next event within the same frame. The expected
    // vector has no x part, so only the press and the last position may count: (0, 40) px, which
    // gives 0.8 units/s along z.
    input.FeedMouseMotion({320.0f, 420.0f});
    input.FeedMouseMotion({300.0f, 440.0f});
    engine.Frame(0.1f);
    ASSERT_TRUE(stick->IsVisible());
    EXPECT_EQ(stick->RingScreenPosition(), Vector2(300.0f, 400.0f));
    engine.Frame(0.1f);
    EXPECT_EQ(stick->RingScreenPosition(), Vector2(300.0f, 400.0f));
    // 40 px up of a 200 px swipe: a fifth of the speed, straight ahead.
    ExpectNear(move->GetMoveVector(), {0.0f, 0.0f, Speed * 40.0f / (Swipe * 1000.0f)});
}

// --- Release and input off

TEST_F(PlayerMoveTest, ReleaseStopsTheWantedVelocityAndTheBodyDecaysByTheBlend) {
    Spawn(0.0f);
    DragBy({0.0f, 0.3f});
    engine.Run(60, FrameStep);
    ASSERT_NEAR(body->Velocity().z, Speed, 1e-2f);

    Release();
    EXPECT_EQ(move->GetMoveVector(), engine::math::Zero);
    EXPECT_FALSE(stick->IsVisible());
    // Spawn sets only FreezeRotation, so this flag must have been added since. HasAny tests that
    // one bit and ignores the others.
    EXPECT_TRUE(engine::HasAny(body->Constraints(), engine::RigidbodyConstraints::FreezePositionY));

    // Per 0.02 s step the difference shrinks to 0.6^2 = 0.36 of what it was.
    struct Probe : engine::Component {
        // Sampled in FixedUpdate because the blend runs per physics step. Frames of 1/60 s are
        // shorter than the 0.02 s step, so some frames hold no step and reading once per frame
        // would record repeated values.
        std::vector<float> seen;
        void FixedUpdate() override { seen.push_back(gameObject.GetComponent<engine::Rigidbody>()->Velocity().z); }
    };
    auto& probe = player->AddComponent<Probe>();
    engine.Run(12, FrameStep);
    // The loop below compares neighbours and would pass without checking anything on fewer than
    // two samples. Twelve frames last 0.2 s, about ten steps.
    ASSERT_GE(probe.seen.size(), 4u);
    for (std::size_t i = 1; i < probe.seen.size(); ++i) EXPECT_NEAR(probe.seen[i], probe.seen[i - 1] * 0.36f, 1e-4f);
    // From 4 the speed goes 1.44, 0.52, 0.19, 0.07, 0.02, so five steps are enough to get below
    // the limit.
    EXPECT_LT(body->Velocity().z, 0.05f);
}

TEST_F(PlayerMoveTest, InputOffGivesNoMoveAndHidesTheJoystick) {
    Spawn(0.0f);
    DragBy({0.0f, 0.3f});
    ASSERT_GT(glm::length(move->GetMoveVector()), 0.0f);

    move->SetEnabled(false);
    // Checked before any frame runs: the move vector must be zero at once, while the drag state
    // and the joystick have until the next frame to clear.
    EXPECT_EQ(move->GetMoveVector(), engine::math::Zero);
    engine.Frame(FrameStep);
    EXPECT_FALSE(move->Dragging());
    EXPECT_FALSE(stick->IsVisible());
    engine.Run(60, FrameStep);
    EXPECT_TRUE(move->IsSlowerThan(0.05f));

    // A fresh press while input is off starts nothing.
    Release();
    DragBy({0.3f, 0.0f});
    EXPECT_FALSE(move->Dragging());
    EXPECT_FALSE(stick->IsVisible());

    move->SetEnabled(true);
    // The pointer is still down from the drag made while input was off. It is lifted first so that
    // the following DragBy counts as a fresh press.
    Release();
    DragBy({0.3f, 0.0f});
    EXPECT_TRUE(stick->IsVisible());
    EXPECT_GT(glm::length(move->GetMoveVector()), 0.0f);
}

TEST_F(PlayerMoveTest, BlockedBodyIsNotSlowWhileTheDragAsksForSpeed) {
    Spawn(0.0f);
    engine::GameObject& wall = Scene().CreateGameObject("wall");
    wall.transform.SetPosition({0.0f, 0.0f, 1.0f});
    engine::ColliderDef d;
    // The near face lies at z = 1 - 0.25 = 0.75. A capsule of radius 0.4 stops with its centre
    // near 0.35, which is why the check below allows up to 0.4.
    d.size = {10.0f, 2.0f, 0.5f};
    wall.AddComponent<engine::Collider>(d);
    DragBy({0.0f, 0.3f});
    engine.Run(60, FrameStep);
    EXPECT_LT(player->transform.Position().z, 0.4f);  // the wall holds it
    // The player makes no headway here, yet the drag still asks for 4 units/s. Both answers must
    // therefore reflect the wanted speed and not the distance covered.
    EXPECT_FALSE(move->IsSlowerThan(1.0f));
    EXPECT_TRUE(move->IsFasterThan(1.0f));
}

// --- Ladders

class LadderTest : public PlayerMoveTest {
protected:
    // Four step points rising along +z; the entry trigger sits around `entryStep`.
    Climb& Ladder(const char* name, bool foot, int entryStep, Vector3 parentAngles = {0.0f, 30.0f, 0.0f}) {
        engine::GameObject& root = Scene().CreateGameObject(std::string(name) + " ladder");
        // This yaw is what ClimbingAngles is expected to report during a climb, so giving two
        // ladders different angles shows which one the player is on.
        root.transform.SetLocalEulerAngles(parentAngles);
        engine::GameObject& entry = Scene().CreateGameObject(name, &root.transform);
        entry.SetTag("Climb");
        std::vector<engine::Ref<engine::Transform>> steps;
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& s = Scene().CreateGameObject("step");
            // The steps have no parent, so the root's yaw does not turn them away from StepPoint.
            s.transform.SetPosition(StepPoint(i));
            steps.emplace_back(&s.transform);
        }
        entry.transform.SetPosition(StepPoint(entryStep));
        engine::ColliderDef trigger;
        trigger.size = {1.0f, 1.0f, 0.6f};
        trigger.isTrigger = true;
        entry.AddComponent<engine::Collider>(trigger);
        Climb& c = entry.AddComponent<Climb>();
        c.isClimb = foot;
        // Steps are listed from foot to top for both kinds of entry; isClimb alone tells at which
        // end the player gets on.
        c.steps = steps;
        return c;
    }
    static Vector3 StepPoint(int i) { return {10.0f, 0.5f * static_cast<float>(i), 0.5f * static_cast<float>(i)}; }

    // Frames until the player stands on `step` (or -1 after `limit` frames).
    int FramesUntilAt(int step, int limit = 120) {
        // Counting starts at 1, so a hit is always positive and callers can test for > 0. The
        // tight distance means the player has to land on the point, not just pass near it.
        // Stopping on the frame of arrival lets calls be chained from step to step.
        for (int f = 1; f <= limit; ++f) {
            engine.Frame(FrameStep);
            if (glm::distance(player->transform.Position(), StepPoint(step)) < 1e-4f) return f;
        }
        return -1;
    }
};

TEST_F(LadderTest, FootEntryStepsUpOnePointEveryFifthOfASecondWhileTheDragPointsForward) {
    Ladder("Foot", true, 0);
    Spawn(0.0f, StepPoint(0));
    DragBy({0.0f, 0.3f});  // forward: mv.z = speed
    EXPECT_TRUE(move->Climbing());
    ExpectNear(move->ClimbingAngles(), {0.0f, 30.0f, 0.0f}, 1e-3f);

    // The first step starts on entering; each later one when the previous ends, at most a fixed step late.
    int total = 0;
    for (int step = 1; step <= 3; ++step) {
        int frames = FramesUntilAt(step);
        ASSERT_GT(frames, 0) << "never reached step " << step;
        total += frames;
        // One comparison covers both cases: still climbing at steps 1 and 2, and already finished
        // in the very frame that reaches step 3.
        EXPECT_TRUE(move->Climbing() == (step < 3)) << "at step " << step;
    }
    // Three steps of 0.2 s make 0.6 s, or 36 frames. The tolerance of six frames takes in the
    // frames run by Spawn and DragBy before counting began and the late start of later steps.
    EXPECT_NEAR(static_cast<float>(total) * FrameStep, 0.6f, 0.1f);
    EXPECT_FALSE(move->Climbing());
}

TEST_F(LadderTest, PlatformAtTheTopHoldsThePlayerUntilItWalksOffItsEdge) {
    Ladder("Foot", true, 0);
    engine::GameObject& deck = Scene().CreateGameObject("deck");
    // Puts the deck's near top edge at y = 1.5, z = 1.5, exactly where step 3 is, so the player
    // goes from the last step straight onto the ground collider.
    deck.transform.SetPosition({10.0f, 1.0f, 3.5f});
    engine::ColliderDef ground;
    ground.size = {4.0f, 1.0f, 4.0f};  // top at 1.5, from z = 1.5 to 5.5
    ground.isGround = true;
    deck.AddComponent<engine::Collider>(ground);
    Spawn(0.0f, StepPoint(0));
    DragBy({0.0f, 0.3f});
    ASSERT_GT(FramesUntilAt(3), 0);
    engine.Run(45, FrameStep);  // 0.75 s forward on the deck
    EXPECT_FLOAT_EQ(player->transform.Position().y, 1.5f);
    EXPECT_GT(player->transform.Position().z, 3.5f);
    // The first 45 frames cover about 3 units, to z = 4.5. The edge at 5.5 comes a quarter of a
    // second later, which leaves about 1.25 s for the drop to the floor.
    engine.Run(90, FrameStep);  // off its far edge
    EXPECT_GT(player->transform.Position().z, 5.5f);
    EXPECT_FLOAT_EQ(player->transform.Position().y, 0.0f);
}

TEST_F(LadderTest, PullingBackGoesDownAndEndsAtTheFoot) {
    Ladder("Foot", true, 0);
    Spawn(0.0f, StepPoint(0));
    DragBy({0.0f, -0.3f});  // backward: mv.z = -speed
    // Entering at the foot first carries the player up to step 1 even though the drag points
    // backward; only from there does the drag take it down again.
    ASSERT_GT(FramesUntilAt(1), 0);
    ASSERT_GT(FramesUntilAt(0), 0);
    engine.Frame(FrameStep);
    EXPECT_FALSE(move->Climbing());
}

TEST_F(LadderTest, TopEntryStepsDownAndASecondEntryWhileClimbingDoesNothing) {
    Ladder("Top", false, 3);
    Spawn(0.0f, StepPoint(3));
    engine.Frame(FrameStep);
    ASSERT_TRUE(move->Climbing());
    // Another ladder's foot right where the player is carried next.
    Climb& other = Ladder("Other", true, 2, {0.0f, 90.0f, 0.0f});
    // A foot entry heads for its second step. If this ladder took over, the player would be
    // carried off towards x = 50, the waits below would return -1 and the angles would read 90°
    // instead of 30°.
    other.steps[1]->SetPosition({50.0f, 0.0f, 0.0f});
    ASSERT_GT(FramesUntilAt(2), 0);
    DragBy({0.0f, -0.3f});
    ASSERT_GT(FramesUntilAt(1), 0);
    ASSERT_GT(FramesUntilAt(0), 0);
    ExpectNear(move->ClimbingAngles(), {0.0f, 30.0f, 0.0f}, 1e-3f);
}

TEST_F(LadderTest, LadderWithOneStepIsRefusedWithAWarning) {
    Climb& broken = Ladder("Broken", true, 0);
    broken.steps.resize(1);
    // Capturing starts before Spawn because Spawn runs a frame itself, and the player already
    // stands in the trigger then.
    engine::LogCapture log;
    Spawn(0.0f, StepPoint(0));
    engine.Run(5, FrameStep);
    EXPECT_FALSE(move->Climbing());
    EXPECT_TRUE(log.Contains("at least two steps"));
}

// --- Bridge and jump

TEST_F(PlayerMoveTest, BridgeSwitchesTheLayerWhileThePlayerIsOnIt) {
    engine::GameObject& bridge = Scene().CreateGameObject("bridge");
    bridge.SetTag("Bridge");
    bridge.transform.SetPosition({0.0f, 0.0f, 3.0f});
    engine::ColliderDef d;
    d.size = {2.0f, 1.0f, 2.0f};
    d.isTrigger = true;
    bridge.AddComponent<engine::Collider>(d);
    Spawn(0.0f);
    DragBy({0.0f, 0.3f});
    std::vector<int> layers;
    for (int i = 0; i < 120; ++i) {
        engine.Frame(FrameStep);
        // Stores a layer only when it differs from the last one, so the list shows the order of
        // switches. A flicker at the bridge's edge would add entries and fail the comparison
        // below.
        if (layers.empty() || layers.back() != player->Layer()) layers.push_back(player->Layer());
    }
    EXPECT_GT(player->transform.Position().z, 5.0f);
    EXPECT_EQ(layers, (std::vector<int>{10, 11, 10}));
}

TEST_F(PlayerMoveTest, EscapeJumpLandsOnTheTargetThenReportsAndClearsJump) {
    Spawn(0.0f);
    bool jumpingWhenCalled = false;
    int calls = 0;
    move->EscapeJump({3.0f, 0.0f, -2.0f}, [&] {
        ++calls;
        // Read inside the callback to fix the order: the landing is reported while Jump() is still
        // true, and the flag is cleared afterwards.
        jumpingWhenCalled = move->Jump();
    });
    EXPECT_TRUE(move->Jump());
    engine.Run(30, FrameStep);
    EXPECT_GT(player->transform.Position().y, 0.5f);  // in the air half way
    // Brings the total to 62 frames, just over a second, by which time the jump must be over.
    engine.Run(32, FrameStep);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(jumpingWhenCalled);
    EXPECT_FALSE(move->Jump());
    ExpectNear(player->transform.Position(), {3.0f, 0.0f, -2.0f}, 1e-2f);
}

// --- A scripted walk through triggers, end to end

TEST_F(PlayerMoveTest, ScriptedWalkThroughTriggersCountsEnterStayExit) {
    struct Counter : engine::Component {
        int enters = 0, stays = 0, exits = 0;
        void OnTriggerEnter(engine::Collider&) override { ++enters; }
        void OnTriggerStay(engine::Collider&) override { ++stays; }
        void OnTriggerExit(engine::Collider&) override { ++exits; }
    };
    // The explicit return type keeps this a reference to the live component; a plain `auto` return
    // would yield a copy whose counts never change.
    auto zone = [&](const char* name, float z) -> Counter& {
        engine::GameObject& go = Scene().CreateGameObject(name);
        go.transform.SetPosition({0.0f, 0.0f, z});
        engine::ColliderDef d;
        d.size = {3.0f, 1.0f, 1.0f};
        d.isTrigger = true;
        go.AddComponent<engine::Collider>(d);
        return go.AddComponent<Counter>();
    };
    Counter& passed = zone("passed", 3.0f);
    Counter& switched = zone("switched", 7.0f);
    Spawn(0.0f);
    engine::InputScript script;
    // The drag is 0.3 of the screen long, more than Swipe, so the player walks at full speed. Held
    // until 3.5 s, that is roughly 13 units, well past the second zone's end at 7.5.
    script.Drag(0.1f, {0.5f, 0.3f}, {0.5f, 0.6f}, 0.2f).Release(3.5f);
    input.Play(script);

    bool switchedOff = false;
    while (!input.ScriptFinished() || Input::GetPointer()) {
        engine.Frame(FrameStep);
        // A frame here holds at most one physics step, so the count cannot jump over 5. It can
        // stay at 5 for more than one frame, hence the flag.
        if (switched.stays == 5 && !switchedOff) {
            switched.gameObject.GetComponent<engine::Collider>()->SetEnabled(false);
            switchedOff = true;
        }
    }
    engine.Run(10, FrameStep);
    EXPECT_GT(player->transform.Position().z, 9.0f);  // walked past both at full speed
    EXPECT_EQ(passed.enters, 1);
    EXPECT_EQ(passed.exits, 1);
    // 1 + 2 × 0.4 units of overlap at 4 units/s is 0.45 s: about 22 steps, the first one an enter.
    EXPECT_NEAR(passed.stays, 21, 2);
    EXPECT_TRUE(switchedOff);
    EXPECT_EQ(switched.enters, 1);
    EXPECT_EQ(switched.stays, 5);
    // This exit comes from switching the collider off with the player still inside, not from
    // walking out; the stay count frozen at 5 shows that nothing more arrived.
    EXPECT_EQ(switched.exits, 1);
}

// --- Joystick placement

TEST(JoystickTest, RingAndKnobPlacementInScreenPixels) {
    engine::Engine engine;
    engine::Input& input = engine.GetInput();
    // Screen and ring both have unequal sides, so swapping the axes would change the results.
    input.SetScreenSize({1080.0f, 1920.0f});
    Joystick& j = engine.GetScene().CreateGameObject("Joystick").AddComponent<Joystick>();
    j.outerSize = {300.0f, 200.0f};
    int changes = 0;
    j.onChanged = [&](const Joystick&) { ++changes; };
    j.SetVisible(true);
    engine.Frame(FrameStep);
    EXPECT_FALSE(j.IsVisible());  // hidden when it starts

    j.SetOuterPosition({0.25f, 0.75f});
    // Measured from the screen centre: 0.25 × 1080 - 540 = -270 and 0.75 × 1920 - 960 = 480.
    EXPECT_EQ(j.OuterAnchoredPosition(), Vector2(-270.0f, 480.0f));
    EXPECT_EQ(j.RingScreenPosition(), Vector2(270.0f, 1440.0f));
    j.SetInnerPosition({1.0f, -0.5f});
    // The input is a fraction of the ring's half size on each axis: 1 × 150 and -0.5 × 100. The
    // knob's screen position adds this to the ring's, 270 + 150 and 1440 - 50.
    EXPECT_EQ(j.InnerAnchoredPosition(), Vector2(150.0f, -50.0f));
    EXPECT_EQ(j.KnobScreenPosition(), Vector2(420.0f, 1390.0f));
    // Fits one call each for showing, hiding at the start, moving the ring and moving the knob.
    EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace game
