// What a frame and a fixed step read as their length under a time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Adds up the seconds each fixed step and each frame says it lasted.
class Counter : public Component {
public:
    double fixedSeconds = 0.0, frameSeconds = 0.0;
    int fixedSteps = 0;
    bool everyStepIsTheFixedStep = true;
    void FixedUpdate() override {
        ++fixedSteps;
        fixedSeconds += Time::deltaTime();
        everyStepIsTheFixedStep = everyStepIsTheFixedStep && Time::deltaTime() == Time::fixedDeltaTime();
    }
    void Update() override { frameSeconds += Time::deltaTime(); }
};

// The time scale already decides how many fixed steps a frame runs; each step is still a whole fixed step,
// so whatever counts seconds in FixedUpdate keeps pace with game time.
TEST(TimeTest, FixedStepsAddUpToGameTimeAtEveryTimeScale) {
    for (float scale : {0.25f, 0.5f, 1.0f, 2.0f, 3.0f}) {
        Engine engine;
        Counter& counter = engine.GetScene().CreateGameObject("Counter").AddComponent<Counter>();
        engine.Frame(0.0f);  // starts the counter
        Time::SetTimeScale(scale);
        engine.Run(200, 0.02f);
        const std::string where = "time scale " + std::to_string(scale);
        EXPECT_TRUE(counter.everyStepIsTheFixedStep) << where;
        EXPECT_NEAR(counter.frameSeconds, 200 * 0.02 * scale, 1e-4) << where;
        EXPECT_NEAR(counter.fixedSeconds, Time::timeAsDouble(), Time::fixedDeltaTime()) << where;
        EXPECT_EQ(counter.fixedSteps, static_cast<int>(std::lround(200 * scale))) << where;
    }
}

}  // namespace
