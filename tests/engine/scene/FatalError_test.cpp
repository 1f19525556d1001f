/*
 * Exceptions thrown in component callbacks take two routes here: a FatalError from Awake passes
 * out through the scene load to its caller, while an ordinary one from Update is logged and later
 * frames still run.
 */
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace {
struct FailsToWake : engine::Component {
    void Awake() override { throw engine::FatalError("resource X is missing"); }
};
struct FailsEachFrame : engine::Component {
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("ordinary bug");
    }
};
}  // namespace

TEST(FatalError, ReachesTheLoaderWhileOrdinaryCallbackErrorsAreLoggedAndTheFrameGoesOn) {
    engine::Engine engine;
    engine.Scenes().Register("Broken", [](engine::Scene& s) { s.CreateGameObject("c").AddComponent<FailsToWake>(); });
    EXPECT_THROW(engine.Scenes().LoadNow("Broken"), engine::FatalError);

    engine::LogCapture log;
    auto& c = engine.GetScene().CreateGameObject("buggy").AddComponent<FailsEachFrame>();
    // The counter rises before the throw, so three updates show that the failing component is
    // called again each frame.
    engine.Run(3);
    EXPECT_EQ(c.updates, 3);
    EXPECT_TRUE(log.Contains("ordinary bug"));
}
