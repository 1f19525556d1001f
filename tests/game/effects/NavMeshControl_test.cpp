// An agent that follows a target object across the floor.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/effects/NavMeshControl.h"

namespace {

// A single follower with an agent chases a target over a 10 by 10 floor while the target is moved
// once and then destroyed, and distances after fixed runs of frames show whether it kept up.
constexpr float Step = 1.0f / 60.0f;

TEST(NavMeshControl, TheAgentKeepsHeadingForWhereItsTargetIsNow) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    auto& surface = scene.CreateGameObject("Navigation").AddComponent<engine::NavMeshSurface>();
    surface.settings.floorMin = {-5.0f, -5.0f};
    surface.settings.floorMax = {5.0f, 5.0f};
    auto& target = scene.CreateGameObject("Target");
    target.transform.SetPosition({3.0f, 0.0f, 0.0f});
    auto& follower = scene.CreateGameObject("Follower");
    follower.transform.SetPosition({-3.0f, 0.0f, 0.0f});
    auto& agent = follower.AddComponent<engine::NavMeshAgent>();
    agent.SetSpeed(3.0f);
    follower.AddComponent<game::NavMeshControl>().target = &target;

    // Three seconds at speed 3 allow 9 units for the 6 to the target, which leaves time for
    // speeding up and slowing down.
    engine.Run(3 * 60, Step);
    EXPECT_LT(glm::distance(follower.transform.Position(), target.transform.Position()), 0.2f);
    target.transform.SetPosition({0.0f, 0.0f, 3.5f});
    // The second leg is about 4.6 units, so the same time is ample.
    engine.Run(3 * 60, Step);
    EXPECT_LT(glm::distance(follower.transform.Position(), target.transform.Position()), 0.2f);

    scene.Destroy(target);  // a target that goes leaves the agent where it was heading
    engine.Run(10, Step);
    EXPECT_TRUE(agent.HasDestination());
}

}  // namespace
