// Frame pacing on a simulated clock: the cap holds whatever a frame costs below it, a stall starts afresh
// instead of a burst, and uncapped never waits.
#include <gtest/gtest.h>

#include "engine/runtime/FramePacer.h"

namespace engine {
namespace {

struct PaceCase {
    const char* name;
    double fps;
    double work;   // seconds a frame takes
    int expected;  // frames begun in 10 s
};

class FramePacerTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerTest, TenSecondsHoldTheCap) {
    const PaceCase& c = GetParam();
    FramePacer pacer(c.fps);
    double t = 0.0;
    int frames = 0;
    while (true) {
        t += pacer.Wait(t);
        if (t >= 10.0) break;
        pacer.FrameBegins(t);
        ++frames;
        t += c.work;
    }
    EXPECT_NEAR(frames, c.expected, 1);
}

INSTANTIATE_TEST_SUITE_P(Pacing, FramePacerTest,
                         ::testing::Values(PaceCase{"Sixty", 60.0, 0.002, 600}, PaceCase{"Thirty", 30.0, 0.002, 300},
                                           PaceCase{"SixtyNearlyFull", 60.0, 0.016, 600},
                                           // A frame dearer than the period: no waiting, as fast as it goes.
                                           PaceCase{"SixtyTooSlow", 60.0, 0.025, 400},
                                           PaceCase{"Uncapped", 0.0, 0.001, 10000}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FramePacer, ALittleLateIsMadeUpAStallStartsAfresh) {
    FramePacer pacer(50.0);  // 20 ms
    pacer.FrameBegins(0.0);
    EXPECT_NEAR(pacer.Wait(0.005), 0.015, 1e-9);
    // Begun 5 ms late: the next frame is due on the old cadence, 15 ms later.
    pacer.FrameBegins(0.025);
    EXPECT_NEAR(pacer.Wait(0.025), 0.015, 1e-9);
    // A half-second stall: no catch-up burst, a whole period to the next frame.
    pacer.FrameBegins(0.5);
    EXPECT_NEAR(pacer.Wait(0.5), 0.02, 1e-9);
    EXPECT_EQ(pacer.Wait(0.53), 0.0);
}

TEST(FramePacer, ANewRateStartsANewCadenceAndZeroIsUncapped) {
    FramePacer pacer(10.0);
    pacer.FrameBegins(0.0);
    EXPECT_NEAR(pacer.Wait(0.0), 0.1, 1e-9);
    pacer.SetTarget(60.0);
    EXPECT_EQ(pacer.Wait(0.0), 0.0);  // the new rate's first frame may begin at once
    pacer.FrameBegins(0.01);
    EXPECT_NEAR(pacer.Wait(0.01), 1.0 / 60.0, 1e-9);
    pacer.SetTarget(0.0);
    pacer.FrameBegins(0.02);
    EXPECT_EQ(pacer.Wait(0.02), 0.0);
    pacer.SetTarget(-5.0);
    EXPECT_EQ(pacer.Target(), 0.0);
}

}  // namespace
}  // namespace engine
