// Tween semantics the game relies on: easing values, sequences' callback order, kill rules, lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Each row is one progress and eased value, compared within 1e-4. InOutSine at 0.25, for example,
// is (1 - cos(pi/4)) / 2 = 0.14645.
TEST(EaseTest, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // OutBack overshoots its end, so the row at t = 1.2 shows that progress past 1 is held there:
    // the bare curve would give about 1.09, not 1.0.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::InSine, 0.5f, 0.29289f}, {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.25f, 0.14645f}, {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
        {Ease::OutQuad, 0.0f, 0.0f},        {Ease::InCubic, 1.0f, 1.0f},    {Ease::OutBack, 1.2f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease);
}

class TweenTest : public ::testing::Test {
protected:
    // The declaration order matters: scene is taken from engine, and go is made in scene, so each
    // member needs the ones above it.
    Engine engine;
    Scene& scene = engine.GetScene();
    GameObject& go = scene.CreateGameObject("Mover");
    void Step(int frames, float dt = 0.1f) { engine.Run(frames, dt); }
};

TEST_F(TweenTest, MoveReachesItsEndAndCompletesOnce) {
    int completions = 0;
    Tween t =
        Tweens::Move(go.transform, Vector3(10, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // Five frames of 0.1 s are half of the linear second, so x is 5. The six that follow go to 1.1
    // s, one frame past the end, where a second completion would show in the count.
    Step(5);
    EXPECT_NEAR(go.transform.Position().x, 5.0f, 1e-3f);
    Step(6);
    EXPECT_FLOAT_EQ(go.transform.Position().x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksThatRunOftenKeepRunningAndMayStartTweensOfTheirOwn) {
    // OnUpdate each frame and OnComplete after the last loop, each starting a tween (which may take a freed slot).
    int updates = 0, completions = 0;
    GameObject& other = scene.CreateGameObject("Other");
    // Three loops of 0.25 s end at 0.75 s, inside the eighth frame, hence at least 7 updates in
    // ten frames. The inner tweens last half a frame, so tweens keep starting and ending while the
    // outer one is still running its callbacks.
    Tweens::Move(go.transform, Vector3(10, 0, 0), 0.25f)
        .SetLoops(3)
        .OnUpdate([&] {
            ++updates;
            Tweens::Move(other.transform, Vector3(1, 0, 0), 0.05f);
        })
        .OnComplete([&] { ++completions; });
    Step(10);
    EXPECT_GE(updates, 7);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillNeverCompletesUnlessAsked) {
    int completions = 0;
    Tween a = Tweens::Move(go.transform, Vector3(10, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    Step(2);
    a.Kill();
    Step(20);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(go.transform.Position().x, 10.0f);

    // No frame passes before Kill(true), so the jump to x = 20 and the completion both come from
    // the call itself. The count is 1 because the killed first tween added nothing.
    Tween b = Tweens::Move(go.transform, Vector3(20, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    b.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(go.transform.Position().x, 20.0f);
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargetsRunning) {
    GameObject& other = scene.CreateGameObject("Other");
    Tween mine = Tweens::Move(go.transform, Vector3(1, 0, 0), 1.0f);
    Tween scale = Tweens::Scale(go.transform, 2.0f, 1.0f);
    Tween theirs = Tweens::Move(other.transform, Vector3(1, 0, 0), 1.0f);
    // The transform's address is the target, whatever property a tween changes: the move and the
    // scale both count, which makes 2.
    EXPECT_EQ(Tweens::Kill(&go.transform), 2);
    EXPECT_FALSE(mine.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(theirs.IsActive());
}

TEST_F(TweenTest, TweensEndSilentlyWithTheirTransformOrLink) {
    int completions = 0;
    GameObject& doomed = scene.CreateGameObject("Doomed");
    Tweens::Move(doomed.transform, Vector3(1, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    float value = 0;
    // This tween only knows a getter and a setter, so it has no transform whose end could stop it.
    // SetLink ties it to the object instead.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetLink(doomed).OnComplete([&] {
        ++completions;
    });
    Step(2);
    scene.Destroy(doomed);
    // Both tweens were 0.2 s into their second, and 20 more frames would have completed them. The
    // active count of 0 shows that they were removed, not just kept quiet.
    Step(20);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceRunsItsItemsAndCallbacksInTimelineOrder) {
    std::vector<std::string> order;
    Sequence s = Tweens::NewSequence();
    // The move fills 0 to 0.5 s and the gap ends at 0.7 s, where the callback sits. Join starts
    // the scale at that same point, not after it, so the end is 0.7 + 0.3 = 1.0 s. InsertCallback
    // takes a time on the whole timeline and leaves the length alone.
    s.AppendCallback([&] { order.push_back("start"); })
        .Append(Tweens::LocalMove(go.transform, Vector3(1, 0, 0), 0.5f).OnComplete([&] { order.push_back("move"); }))
        .AppendInterval(0.2f)
        .AppendCallback([&] { order.push_back("after gap"); })
        .Join(Tweens::Scale(go.transform, 2.0f, 0.3f).OnComplete([&] { order.push_back("scale"); }))
        .InsertCallback(0.1f, [&] { order.push_back("at 0.1"); });
    s.OnComplete([&] { order.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Step(4);  // 0.4 s
    EXPECT_EQ(order, (std::vector<std::string>{"start", "at 0.1"}));
    Step(20);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "at 0.1", "move", "after gap", "scale", "done"}));
    EXPECT_FLOAT_EQ(go.transform.LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, PausedSequenceHoldsAndResumes) {
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMove(go.transform, Vector3(1, 0, 0), 1.0f).SetEase(Ease::Linear));
    Step(3);
    s.Pause();
    float held = go.transform.LocalPosition().x;
    Step(5);
    EXPECT_FLOAT_EQ(go.transform.LocalPosition().x, held);
    s.Play();
    // 0.3 s were played before the pause, so 0.7 s remain and ten frames are enough. The five
    // paused frames don't count towards the end.
    Step(10);
    EXPECT_FLOAT_EQ(go.transform.LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, InfiniteRestartLoopStartsOverFromTheCapturedStart) {
    int completions = 0;
    go.transform.SetLocalPosition({0, 0, 0});
    Tween t =
        Tweens::LocalMove(go.transform, Vector3(0, 1, 0), 1.0f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] {
            ++completions;
        });
    // If the second loop took its start from where the first one ended, it would run from 1 to 1
    // and y would read 1 here, not 0.5.
    Step(15);  // 1.5 s: half way through the second loop
    EXPECT_NEAR(go.transform.LocalPosition().y, 0.5f, 1e-3f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, JumpLandsOnItsEndAndRisesInBetween) {
    Tweens::Jump(go.transform, Vector3(4, 0, 0), 2.0f, 1, 1.0f);
    // Half way, x is 2 of 4 and y is at the full height of 2. The height is only added along the
    // way, so y is back at 0 on landing.
    Step(5);
    EXPECT_NEAR(go.transform.Position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(go.transform.Position().x, 2.0f, 1e-3f);
    Step(6);
    EXPECT_NEAR(go.transform.Position().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(go.transform.Position().x, 4.0f);
}

TEST_F(TweenTest, DelayAndUnscaledTime) {
    // SetUpdate(true) puts the delay as well as the move on unscaled time, so both pass at time
    // scale 0. After 0.4 s the delay still holds; after 1.1 s both halves of 0.5 s are over.
    Tween t = Tweens::LocalMove(go.transform, Vector3(1, 0, 0), 0.5f).SetDelay(0.5f).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Step(4);
    EXPECT_FLOAT_EQ(go.transform.LocalPosition().x, 0.0f);
    Step(7);
    EXPECT_FLOAT_EQ(go.transform.LocalPosition().x, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweens) {
    Tween second;
    Tween victim = Tweens::Scale(go.transform, 3.0f, 5.0f);
    // The delay ends in the first frame, so the kill and the new tween happen while tweens are
    // being advanced. The victim would last 5 s, so only the kill can have ended it by the second
    // frame.
    Tweens::Delay(0.1f, [&] {
        victim.Kill();
        second = Tweens::LocalMove(go.transform, Vector3(0, 0, 1), 0.2f);
    });
    Step(2);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_TRUE(second.IsActive());
    Step(5);
    EXPECT_FLOAT_EQ(go.transform.LocalPosition().z, 1.0f);
}

// The first frame whose end is at least `ms` milliseconds in, at `fps` frames a second.
int FramesToReach(int ms, int fps) {
    // Whole numbers round up without float error: 250 ms at 50 fps is (12500 + 999) / 1000 = 13
    // frames, while an exact 200 ms stays at 10.
    return (ms * fps + 999) / 1000;
}

// Frames and durations are floats (0.02f x 10 is a hair under 0.2f): no wait may end a frame late for it.
TEST(TweenClockTest, TweensDelaysAndSequencesEndOnTheFrameTheirTimeIsReached) {
    for (int fps : {50, 60, 30, 100, 144}) {
        for (int ms : {200, 100, 250, 1000, 3000}) {
            Engine engine;
            const float dt = 1.0f / static_cast<float>(fps);
            const float seconds = static_cast<float>(ms) / 1000.0f;
            // The callbacks hold frame by reference and note the frame being run. Frames count
            // from 1, so -1 means that a callback never ran.
            int frame = 0, tweenEnd = -1, delayedEnd = -1, callbackAt = -1;
            float a = 0.0f, b = 0.0f;
            Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, seconds).OnComplete([&] { tweenEnd = frame; });
            Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, seconds).SetDelay(seconds).OnComplete([&] {
                delayedEnd = frame;
            });
            Tweens::NewSequence().AppendInterval(seconds).AppendCallback([&] { callbackAt = frame; });
            const int expected = FramesToReach(ms, fps);
            // Delay and tween together need at most 2 * expected frames. The two extra let a late
            // callback still record its frame, so the failure shows how late it was.
            for (frame = 1; frame <= 2 * expected + 2; ++frame) engine.Frame(dt);
            const std::string where = std::to_string(ms) + " ms at " + std::to_string(fps) + " fps";
            EXPECT_EQ(tweenEnd, expected) << where;
            // The sum is rounded up once, not each part: 250 ms twice at 50 fps is frame 25, not
            // 13 + 13 = 26. Time left over from the delay must therefore count towards the tween.
            EXPECT_EQ(delayedEnd, FramesToReach(2 * ms, fps)) << where;
            EXPECT_EQ(callbackAt, expected) << where;
        }
    }
}

TEST(TweenClockTest, AnEndlessLoopStaysOnItsFramesOverALongRun) {
    Engine engine;
    float value = 0.0f;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.2f).SetEase(Ease::Linear).SetLoops(-1);
    // 10,000 frames of 0.02 s: every tenth frame starts a loop over, and the value is the frame's place in it.
    int firstOff = -1;
    float seen = 0.0f;
    for (int frame = 1; frame <= 10000 && firstOff < 0; ++frame) {
        engine.Frame(0.02f);
        // Frame 13 expects 0.3, and frame 10 expects 0, since a loop's last frame already reads as
        // the start of the next. One frame of drift would be 0.1, far above the tolerance. The
        // first miss ends the run and keeps its value for the message.
        if (std::abs(value - static_cast<float>(frame % 10) / 10.0f) > 1e-3f) firstOff = frame, seen = value;
    }
    EXPECT_EQ(firstOff, -1) << "value " << seen;
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedWithItsTargetAndTheOthersGoOn) {
    GameObject& gone = scene.CreateGameObject("Gone");
    Ref<Transform> stale(&gone.transform);
    scene.Destroy(gone);
    int completions = 0;
    // Using a Ref to a destroyed transform throws, here from inside OnComplete. The tween itself
    // targets Mover, which is why the log names Mover and not Gone.
    Tweens::Scale(go.transform, 2.0f, 0.1f).OnComplete([stale] { stale->SetPosition({1, 0, 0}); });
    Tweens::LocalMove(go.transform, Vector3(1, 0, 0), 0.1f).OnComplete([&] { ++completions; });
    LogCapture log;
    Step(2);
    EXPECT_TRUE(log.Contains("A tween of Mover threw in OnComplete: a Ref to a destroyed engine::Transform"));
    EXPECT_EQ(completions, 1);
    // The tween whose callback threw is removed like the other, and its scale had already reached
    // the end value.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FLOAT_EQ(go.transform.LocalScale().x, 2.0f);
}

TEST_F(TweenTest, StaleHandlesDoNothing) {
    Tween t = Tweens::Scale(go.transform, 2.0f, 0.1f);
    Step(3);
    ASSERT_FALSE(t.IsActive());
    Tween reuse = Tweens::Scale(go.transform, 5.0f, 1.0f);  // may take the freed slot
    // The old handle must not reach a newer tween, even one in the same slot. If it did, this Kill
    // would end reuse, which has not run a single frame yet.
    t.Kill();
    t.SetLoops(-1);
    EXPECT_TRUE(reuse.IsActive());
}

}  // namespace
