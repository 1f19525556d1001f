// The primary pointer's frame flags, touches and the multi-touch switch, the desktop drag, scripted input.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Each test gets its own Engine, so no pointer state carries over from another test. Events go in
// through the Feed calls, take effect in the next Frame(), and are read back through Input's
// static getters.
class InputTest : public ::testing::Test {
protected:
    // The screen is not square, so a viewport position divided by the wrong side would show: (200,
    // 250) must give 200/800 = 0.25 and 250/1000 = 0.25.
    InputTest() { input.SetScreenSize({800.0f, 1000.0f}); }
    // The order is down, held, up, and the expected values below rely on it. The defaulted
    // comparison checks all three at once, so a flag that should be off is tested as well.
    struct Flags {
        bool down, held, up;
        bool operator==(const Flags&) const = default;
    };
    static Flags Now() { return {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp()}; }
    // A fixed step of 1/60 s lets the scripted test turn event times into exact frame numbers.
    void Frame() { engine.Frame(1.0f / 60.0f); }

    Engine engine;
    // Bound to the engine above, so it has to stay declared after it: members are initialised in
    // declaration order, and the constructor body already uses it.
    Input& input = engine.GetInput();
};

TEST_F(InputTest, MousePressHoldReleaseAcrossFrames) {
    input.FeedMouseButton(true, {200.0f, 250.0f});
    Frame();
    EXPECT_EQ(Now(), (Flags{true, true, false}));
    EXPECT_EQ(Input::PointerPosition(), Vector2(200.0f, 250.0f));
    EXPECT_EQ(Input::PointerViewportPosition(), Vector2(0.25f, 0.25f));

    input.FeedMouseMotion({400.0f, 500.0f});
    Frame();
    EXPECT_EQ(Now(), (Flags{false, true, false}));
    EXPECT_EQ(Input::PointerViewportPosition(), Vector2(0.5f, 0.5f));

    input.FeedMouseButton(false, {400.0f, 500.0f});
    Frame();
    // In the frame of the release the pointer counts as up and no longer as held, so code that
    // acts only while it is held does not run in that frame.
    EXPECT_EQ(Now(), (Flags{false, false, true}));
    Frame();
    EXPECT_EQ(Now(), (Flags{false, false, false}));

    // A tap shorter than a frame is still seen: down and up in the same frame.
    input.FeedMouseButton(true, {10.0f, 10.0f});
    // Held describes the state after both events, so it stays false although down and up are both
    // reported.
    input.FeedMouseButton(false, {10.0f, 10.0f});
    Frame();
    EXPECT_EQ(Now(), (Flags{true, false, true}));
}

// A slow frame can hold a press and a whole drag's worth of motion: the frame of the press shows it where
// it landed, and the motion shows from the next frame.
struct SlowFrameCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // Input to feed as its argument.
    void (*feed)(Input&);
    Vector2 shown;  // in the frame the events are applied
    Vector2 next;   // in the frame after, with no new events
};

class SlowFrameTest : public InputTest, public ::testing::WithParamInterface<SlowFrameCase> {};

TEST_P(SlowFrameTest, EachEventKeepsItsOwnPosition) {
    // Parks the pointer away from the positions the cases expect, so a press that failed to move
    // it would be noticed.
    input.FeedMouseMotion({5.0f, 5.0f});
    Frame();
    GetParam().feed(input);
    Frame();
    EXPECT_EQ(Input::PointerPosition(), GetParam().shown);
    // Nothing is fed before this frame. The position can change only through motion kept back from
    // the frame before.
    Frame();
    EXPECT_EQ(Input::PointerPosition(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Input, SlowFrameTest,
                         ::testing::Values(SlowFrameCase{"MousePressThenDrag",
                                                         [](Input& in) {
                                                             // Of the two motions after the press only the last
                                                             // is expected, (247, 270): kept-back motion is
                                                             // merged and does not take a frame for each event.
                                                             in.FeedMouseButton(true, {200.0f, 250.0f});
                                                             in.FeedMouseMotion({215.0f, 260.0f});
                                                             in.FeedMouseMotion({247.0f, 270.0f});
                                                         },
                                                         {200.0f, 250.0f},
                                                         {247.0f, 270.0f}},
                                           SlowFrameCase{"HoverThenPressThenDrag",
                                                         [](Input& in) {
                                                             // Motion before the press is simply overtaken by it:
                                                             // the frame shows (200, 250), not the hover
                                                             // position.
                                                             in.FeedMouseMotion({190.0f, 240.0f});
                                                             in.FeedMouseButton(true, {200.0f, 250.0f});
                                                             in.FeedMouseMotion({230.0f, 250.0f});
                                                         },
                                                         {200.0f, 250.0f},
                                                         {230.0f, 250.0f}},
                                           SlowFrameCase{"FingerDownThenDrag",
                                                         [](Input& in) {
                                                             // The finger's id is 3, not 0 or 1: the first finger
                                                             // down drives the pointer whatever its number.
                                                             in.FeedTouch(3, TouchPhase::Began, {300.0f, 400.0f});
                                                             in.FeedTouch(3, TouchPhase::Moved, {340.0f, 420.0f});
                                                         },
                                                         {300.0f, 400.0f},
                                                         {340.0f, 420.0f}},
                                           SlowFrameCase{"TapThenMoveAway",
                                                         [](Input& in) {
                                                             // The pointer is already up again when the motion
                                                             // comes, yet the tap's frame must still show (100,
                                                             // 100).
                                                             in.FeedMouseButton(true, {100.0f, 100.0f});
                                                             in.FeedMouseButton(false, {100.0f, 100.0f});
                                                             in.FeedMouseMotion({160.0f, 100.0f});
                                                         },
                                                         {100.0f, 100.0f},
                                                         {160.0f, 100.0f}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputTest, AReleaseIsSeenWhereTheDragEndedNotWhereTheMouseWentAfter) {
    input.FeedMouseButton(true, {100.0f, 100.0f});
    Frame();
    // This motion belongs to the drag and ends where the button is released, so it shows in the
    // release frame; the one after the release has to wait a frame.
    input.FeedMouseMotion({180.0f, 120.0f});
    input.FeedMouseButton(false, {180.0f, 120.0f});
    input.FeedMouseMotion({400.0f, 600.0f});
    Frame();
    EXPECT_EQ(Now(), (Flags{false, false, true}));
    EXPECT_EQ(Input::PointerPosition(), Vector2(180.0f, 120.0f));
    Frame();
    EXPECT_EQ(Input::PointerPosition(), Vector2(400.0f, 600.0f));
}

TEST_F(InputTest, SecondFingerNeverTakesThePointerAndMultiTouchOffIgnoresIt) {
    // Both passes use the same Input, so each must lift both fingers before it ends, or the next
    // would start with touches left over.
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "multi-touch on" : "multi-touch off");
        Input::SetMultiTouchEnabled(multi);
        input.FeedTouch(1, TouchPhase::Began, {100.0f, 100.0f});
        input.FeedTouch(2, TouchPhase::Began, {700.0f, 900.0f});
        Frame();
        EXPECT_EQ(Input::TouchCount(), multi ? 2 : 1);
        EXPECT_EQ(Input::PointerPosition(), Vector2(100.0f, 100.0f));

        input.FeedTouch(2, TouchPhase::Moved, {600.0f, 800.0f});
        Frame();
        EXPECT_EQ(Input::PointerPosition(), Vector2(100.0f, 100.0f));
        if (multi) {
            // GetTouch takes an index into the current touches, not a finger id: finger 2 is the
            // second touch, so it is at index 1.
            EXPECT_EQ(Input::GetTouch(1).position, Vector2(600.0f, 800.0f));
        }

        // Finger 2 is still down here. The pointer must report a release and not pass to that
        // finger, which would keep held true.
        input.FeedTouch(1, TouchPhase::Ended, {100.0f, 100.0f});
        Frame();
        EXPECT_EQ(Now(), (Flags{false, false, true}));
        input.FeedTouch(2, TouchPhase::Ended, {600.0f, 800.0f});
        // The first frame applies the end of finger 2's touch; by the second, neither the touch
        // nor a release flag may linger.
        Frame();
        Frame();
        EXPECT_EQ(Input::TouchCount(), 0);
        EXPECT_EQ(Now(), (Flags{false, false, false}));
    }
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

struct DragCase {
    const char* name;
    std::vector<Key> keys;
    // Positive y is up, as in the viewport: a stick y of -0.6 ends below the centre.
    Vector2 stick;
    Vector2 expectedViewport;  // after the press frame
};

class VirtualDragTest : public InputTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(VirtualDragTest, KeysAndStickDragFromTheScreenCentre) {
    const DragCase& c = GetParam();
    for (Key k : c.keys) input.FeedKey(k, true);
    input.FeedStick(c.stick);
    Frame();
    // A case that expects the centre expects no drag at all, so the same test also checks that
    // opposite keys and a stick in its dead zone press nothing.
    const bool moves = c.expectedViewport != Vector2(0.5f, 0.5f);
    EXPECT_EQ(Input::GetPointerDown(), moves);
    if (moves) {
        EXPECT_EQ(Input::PointerViewportPosition(), Vector2(0.5f, 0.5f));  // pressed at the centre
    }
    // The press frame stays at the centre and this one shows the drag at its end, so a drag has a
    // start and a movement like one made by hand.
    Frame();
    if (moves) {
        EXPECT_TRUE(Input::GetPointer());
        EXPECT_NEAR(Input::PointerViewportPosition().x, c.expectedViewport.x, 1e-4f);
        EXPECT_NEAR(Input::PointerViewportPosition().y, c.expectedViewport.y, 1e-4f);
    } else {
        EXPECT_FALSE(Input::GetPointer());
    }
    for (Key k : c.keys) input.FeedKey(k, false);
    // Keys and stick are both let go, whichever the case used. A release may be reported only
    // where there was a press.
    input.FeedStick({0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_EQ(Input::GetPointerUp(), moves);
}

constexpr float R = 0.4f;  // Input::virtualDragReach
// Two keys together must not reach further than one: 0.4 * 0.7071 is about 0.283 on each axis, so
// W with D ends near (0.783, 0.783), still 0.4 from the centre.
constexpr float D = 0.4f * 0.70710678f;
// The stick at 0.6 gives half the reach, 0.5 - 0.2 = 0.3, so the range beyond the dead zone is
// rescaled. At (0.1, 0.1) its length is about 0.14, which gives no drag.
INSTANTIATE_TEST_SUITE_P(Directions, VirtualDragTest,
                         ::testing::Values(DragCase{"W", {Key::W}, {0, 0}, {0.5f, 0.5f + R}},
                                           DragCase{"ArrowRight", {Key::Right}, {0, 0}, {0.5f + R, 0.5f}},
                                           DragCase{"WPlusD", {Key::W, Key::D}, {0, 0}, {0.5f + D, 0.5f + D}},
                                           DragCase{"OppositeKeysCancel", {Key::A, Key::D}, {0, 0}, {0.5f, 0.5f}},
                                           DragCase{"StickFullLeft", {}, {-1.0f, 0.0f}, {0.5f - R, 0.5f}},
                                           DragCase{"StickHalfDown", {}, {0.0f, -0.6f}, {0.5f, 0.5f - R * 0.5f}},
                                           DragCase{"StickInDeadZone", {}, {0.1f, 0.1f}, {0.5f, 0.5f}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputTest, VirtualDragWaitsForTheRealPointerAndFocusLossReleases) {
    input.FeedMouseButton(true, {100.0f, 100.0f});
    // W goes down while the mouse holds the pointer and stays down, so its drag can begin later
    // without a new key event.
    input.FeedKey(Key::W, true);
    Frame();
    Frame();
    EXPECT_EQ(Input::PointerPosition(), Vector2(100.0f, 100.0f));  // the mouse owns the pointer

    input.FeedMouseButton(false, {100.0f, 100.0f});
    Frame();
    // The second frame gives the mouse's release a frame of its own before W's drag presses.
    Frame();
    EXPECT_TRUE(Input::GetPointer());  // now W drags
    // No key-up is fed for W, so losing focus has to clear the key itself; otherwise the drag
    // would start again.
    input.FeedFocusLost();
    Frame();
    EXPECT_EQ(Now(), (Flags{false, false, true}));
    EXPECT_FALSE(Input::GetKey(Key::W));
}

TEST_F(InputTest, ScriptFeedsEachEventInTheFrameItsTimeIsReached) {
    InputScript script;
    // Times are in seconds and positions in viewport units. The release names no position, so the
    // drag ends where the last move left it.
    script.Press(0.1f, {0.5f, 0.5f}).MoveTo(0.2f, {0.5f, 0.7f}).Release(0.3f);
    input.Play(script);
    // -1 means the event was not seen, and no frame number can equal it, as frames count from 1.
    int pressFrame = -1, releaseFrame = -1;
    Vector2 lastHeld{0.0f};
    for (int f = 1; f <= 30; ++f) {
        Frame();
        if (Input::GetPointerDown()) pressFrame = f;
        if (Input::GetPointerUp()) releaseFrame = f;
        // Overwritten in each held frame, so it ends with the position from frame 17, the last
        // before the release, well after the move due at frame 12.
        if (Input::GetPointer()) lastHeld = Input::PointerViewportPosition();
    }
    EXPECT_EQ(pressFrame, 6);     // 6/60 s is the first frame at or after 0.1 s
    EXPECT_EQ(releaseFrame, 18);  // 18/60 s = 0.3 s
    EXPECT_NEAR(lastHeld.y, 0.7f, 1e-5f);
    EXPECT_TRUE(input.ScriptFinished());
}

}  // namespace
}  // namespace engine
