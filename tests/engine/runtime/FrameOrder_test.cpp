// One frame with something in every phase, heard in the order the frame loop promises (Engine.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// Stands for the platform systems: input sampling, the camera brain and the renderer.
class SystemProbe : public EngineSystem {
public:
    explicit SystemProbe(Events& log) : _log(log) {}
    void BeginFrame() override { _log.push_back("input"); }
    void AfterLateUpdate() override { _log.push_back("camera"); }
    void Render() override { _log.push_back("render"); }
    void OnSceneUnload() override { _log.push_back("unload"); }

private:
    Events& _log;
};

class TriggerProbe : public Component {
public:
    explicit TriggerProbe(Events& log) : _log(log) {}
    void OnTriggerEnter(Collider&) override { _log.push_back("trigger enter"); }
    void OnTriggerStay(Collider&) override { _log.push_back("trigger stay"); }
    void OnTriggerExit(Collider&) override { _log.push_back("trigger exit"); }

private:
    Events& _log;
};

class Victim : public Component {
public:
    explicit Victim(Events& log) : _log(log) {}
    void OnDestroy() override { _log.push_back("destroyed"); }

private:
    Events& _log;
};

// Starts in the recorded frame; in its Update it destroys the victim and asks for a scene load.
class FrameProbe : public Component {
public:
    FrameProbe(Events& log, GameObject& victim) : _log(log), _victim(victim) {}
    void Start() override { _log.push_back("Start"); }
    void FixedUpdate() override { _log.push_back("FixedUpdate"); }
    void Update() override {
        _log.push_back("Update");
        gameObject.GetScene().Destroy(_victim);
        SceneManager::Current()->Load("Next");
    }
    void LateUpdate() override { _log.push_back("LateUpdate"); }

private:
    Events& _log;
    GameObject& _victim;
};

GameObject& Zone(Scene& scene, const char* name, Vector3 at, Events& log) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform.SetPosition(at);
    ColliderDef def;
    def.size = Vector3(1.0f);
    def.isTrigger = true;
    go.AddComponent<Collider>(def);
    go.AddComponent<TriggerProbe>(log);
    return go;
}

TEST(FrameOrderTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    Events log;
    Engine engine;
    PhysicsWorld& physics = engine.Physics();
    SystemProbe systems(log);
    engine.AddSystem(systems);
    engine.SetRendering(true);
    Scene& scene = engine.GetScene();
    engine.Scenes().Register("Next", [&log](Scene&) { log.push_back("scene load"); });

    // A body standing still, one trigger zone it stays in, one it is about to leave, one about to reach it.
    GameObject& body = scene.CreateGameObject("Body");
    RigidbodyDef rd;
    rd.constraints = RigidbodyConstraints::FreezeRotation;
    body.AddComponent<Rigidbody>(rd);
    ColliderDef circle;
    circle.shape = ColliderShape::Circle;
    circle.radius = 0.5f;
    body.AddComponent<Collider>(circle);
    Zone(scene, "Staying", {0.0f, 0.0f, 0.0f}, log);
    GameObject& leaving = Zone(scene, "Leaving", {0.6f, 0.0f, 0.0f}, log);
    GameObject& entering = Zone(scene, "Entering", {-10.0f, 0.0f, 0.0f}, log);
    engine.Run(2, Time::fixedDeltaTime());  // the overlaps with Staying and Leaving have begun
    ASSERT_TRUE(physics.AreTouching(*body.GetComponent<Collider>(), *leaving.GetComponent<Collider>()));

    leaving.transform.SetPosition({10.0f, 0.0f, 0.0f});
    entering.transform.SetPosition({-0.6f, 0.0f, 0.0f});
    GameObject& victim = scene.CreateGameObject("Victim");
    victim.AddComponent<Victim>(log);
    GameObject& host = scene.CreateGameObject("Host");
    FrameProbe& probe = host.AddComponent<FrameProbe>(log, victim);
    probe.StartCoroutine(Routine{0.0f, [&log] { log.push_back("scheduler"); }});
    float value = 0.0f;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f).OnUpdate([&log] {
        log.push_back("tweens");
    });
    log.clear();

    engine.Frame(Time::fixedDeltaTime());  // exactly one fixed step
    EXPECT_EQ(log,
              (Events{"input", "Start", "FixedUpdate", "trigger exit", "trigger enter", "trigger stay", "Update",
                      "scheduler", "tweens", "LateUpdate", "camera", "render", "destroyed", "unload", "scene load"}));
    engine.RemoveSystem(systems);
}

}  // namespace
