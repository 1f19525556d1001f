// One physics step of a busy shop: 200 moving bodies among 100 trigger zones and a walled floor. The bodies are
// either dynamic (driven by velocity, as the player is) or kinematic (moved by their transform, as customers on
// tweens and agents are).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace {

using namespace engine;

// Sits on each trigger zone and takes all three trigger callbacks. Each one only adds to a
// counter, so the step pays for delivering the events with next to no handler work on top.
struct Listener : Component {
    int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

// Builds the scene once per run, outside the timed loop. Each iteration then steers all 200 bodies
// and runs one fixed step.
void BM_PhysicsStep200Bodies100Triggers(benchmark::State& state) {
    const bool kinematic = state.range(0) == 1;
    state.SetLabel(kinematic ? "kinematic walkers" : "dynamic bodies");
    Engine engine;
    PhysicsWorld& physics = engine.Physics();
    Scene& scene = engine.GetScene();
    const float half = 20.0f;
    auto wall = [&](Vector3 at, Vector3 size) {
        GameObject& go = scene.CreateGameObject("wall");
        go.transform.SetPosition(at);
        ColliderDef d;
        d.size = size;
        go.AddComponent<Collider>(d);
    };
    // Centres lie half a unit beyond the edge and the walls are 1 thick, so the inner faces stand
    // at 20. The length of 42 closes the corners.
    wall({half + 0.5f, 0, 0}, {1, 2, 2 * half + 2});
    wall({-half - 0.5f, 0, 0}, {1, 2, 2 * half + 2});
    wall({0, 0, half + 0.5f}, {2 * half + 2, 2, 1});
    wall({0, 0, -half - 0.5f}, {2 * half + 2, 2, 1});

    for (int i = 0; i < 100; ++i) {
        GameObject& go = scene.CreateGameObject("zone");
        // A 10 by 10 grid, 4 apart, from -18 to 18 on both axes: zone 37 lands at x = 10, z = -6.
        go.transform.SetPosition(
            {-18.0f + 4.0f * static_cast<float>(i % 10), 0.0f, -18.0f + 4.0f * static_cast<float>(i / 10)});
        ColliderDef d;
        d.size = {1.5f, 1.0f, 1.5f};
        d.isTrigger = true;
        go.AddComponent<Collider>(d);
        go.AddComponent<Listener>();
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 200; ++i) {
        GameObject& go = scene.CreateGameObject("body");
        // Rows of 14, 2.7 apart, so circles of radius 0.4 start without touching. Body 199 is in
        // the fifteenth row, at x = -10.9, z = 18.8.
        go.transform.SetPosition(
            {-19.0f + 2.7f * static_cast<float>(i % 14), 0.0f, -19.0f + 2.7f * static_cast<float>(i / 14)});
        RigidbodyDef rd;
        rd.constraints = RigidbodyConstraints::FreezeRotation;
        rd.isKinematic = kinematic;
        auto& rb = go.AddComponent<Rigidbody>(rd);
        ColliderDef d;
        d.shape = ColliderShape::Circle;
        d.radius = 0.4f;
        go.AddComponent<Collider>(d);
        bodies.push_back(&rb);
    }
    long step = 0;
    for (auto _ : state) {
        // Game code writes every body's velocity each step; that is part of the step's cost.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // Neighbours head 0.37 rad apart and each heading turns 0.01 rad a step, a full circle
            // in about 628 steps.
            float a = 0.37f * static_cast<float>(i) + 0.01f * static_cast<float>(step);
            const Vector3 v{4.0f * std::cos(a), -1.5f, 4.0f * std::sin(a)};
            if (kinematic) {
                Transform& t = bodies[i]->transform;
                // Moves 4 * 0.02 = 0.08 units a step at constant height. The clamp keeps the
                // circle's edge at 19.9, just inside the walls.
                t.SetPosition(
                    glm::clamp(t.Position() + Vector3(v.x, 0.0f, v.z) * 0.02f, Vector3(-19.5f), Vector3(19.5f)));
            } else {
                bodies[i]->SetVelocity(v);
            }
        }
        ++step;
        Time::BeginFixedStep();
        physics.FixedStep(0.02f);
        Time::EndFixedStep();
    }
    // Read once after the loop, so it is the last step's count, not an average.
    state.counters["livePairs"] = static_cast<double>(physics.LiveTriggerPairCount());
}
BENCHMARK(BM_PhysicsStep200Bodies100Triggers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
