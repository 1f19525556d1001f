// Camera projection conventions and the brain driving the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

TEST(CameraTest, OrthographicViewPutsWorldAxesWhereThePlayerExpects) {
    Engine engine;
    GameObject& go = engine.GetScene().CreateGameObject("Camera");
    Camera& cam = go.AddComponent<Camera>();
    cam.orthographicSize = 5.0f;
    go.transform.SetPosition({0, 0, -10});  // looking along +z
    struct Case {
        Vector3 world;
        Vector2 pixel;
    };
    const Case cases[] = {
        {{0, 0, 0}, {500, 500}},          // centre
        {{5, 0, 0}, {1000, 500}},         // +x is to the right
        {{0, 5, 0}, {500, 1000}},         // +y is up, and the size is half the height
        {{-2.5f, -2.5f, 3}, {250, 250}},  // depth does not shift an orthographic view
    };
    for (const Case& c : cases) {
        const Vector3 p = cam.WorldToScreenPoint(c.world, 1000, 1000);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3f);
        EXPECT_NEAR(p.z, c.world.z + 10.0f, 1e-4f);
    }
    // A tilted camera looking down at the floor sees points further along +z higher on the screen.
    go.transform.SetRotation(math::Euler(45, 0, 0));
    EXPECT_GT(cam.WorldToScreenPoint({0, 0, 2}, 1000, 1000).y, cam.WorldToScreenPoint({0, 0, -2}, 1000, 1000).y);
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheLowestDepth) {
    Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& a = engine.GetScene().CreateGameObject("A").AddComponent<Camera>();
    Camera& b = engine.GetScene().CreateGameObject("B").AddComponent<Camera>();
    a.depth = 2;
    b.depth = 1;
    EXPECT_EQ(Camera::Main(), &b);
    a.gameObject.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &a);
    a.gameObject.SetActive(false);
    EXPECT_EQ(Camera::Main(), &b);
}

TEST(CameraTest, BrainDrivesTheMainCameraAndItsLens) {
    Engine engine;
    CameraBrain brain;
    engine.AddSystem(brain);
    Camera& cam = engine.GetScene().CreateGameObject("Main Camera").AddComponent<Camera>();
    GameObject& player = engine.GetScene().CreateGameObject("Player");
    GameObject& rig = engine.GetScene().CreateGameObject("Rig");
    rig.transform.SetRotation(math::Euler(45, 0, 0));
    auto& vcam = rig.AddComponent<VirtualCamera>();
    vcam.SetFollow(&player.transform);
    vcam.damping = Vector3(0.0f);
    vcam.orthographicSize = 7.0f;
    player.transform.SetPosition({3, 0, 4});
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(glm::length(cam.transform.Position() - (Vector3(3, 0, 4) + vcam.followOffset)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(cam.transform.Forward(), rig.transform.Forward()), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cam.orthographicSize, 7.0f);
    engine.RemoveSystem(brain);
}

// A lens with a floor on its width frames the same stretch across on a narrow screen, and keeps its own
// vertical angle wherever that already spans enough.
TEST(CameraTest, ANarrowScreenWidensThePerspectiveLensToKeepItsWidth) {
    Engine engine;
    CameraBrain brain;
    engine.AddSystem(brain);
    Camera& cam = engine.GetScene().CreateGameObject("Main Camera").AddComponent<Camera>();
    auto& vcam = engine.GetScene().CreateGameObject("Rig").AddComponent<VirtualCamera>();
    vcam.orthographic = false;
    vcam.fieldOfView = 30.0f;
    vcam.minHorizontalFieldOfView = 30.0f;
    const auto across = [](float verticalDegrees, float aspect) {
        return 2.0f * std::atan(std::tan(verticalDegrees * Deg2Rad * 0.5f) * aspect) * Rad2Deg;
    };
    struct Case {
        int width, height;
        float vertical;  // 0: wider than the rig's own angle, spanning exactly the floor across
    };
    for (const Case c : {Case{1280, 720, 30.0f}, Case{1920, 1080, 30.0f}, Case{720, 720, 30.0f}, Case{720, 1280, 0.0f},
                         Case{400, 1600, 0.0f}}) {
        Screen::SetSize(c.width, c.height);
        engine.Frame(1.0f / 60.0f);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        EXPECT_FALSE(cam.orthographic);
        if (c.vertical > 0.0f) {
            EXPECT_NEAR(cam.fieldOfView, c.vertical, 1e-3f) << c.width << "x" << c.height;
        } else {
            EXPECT_GT(cam.fieldOfView, 30.0f) << c.width << "x" << c.height;
            EXPECT_NEAR(across(cam.fieldOfView, aspect), 30.0f, 1e-2f) << c.width << "x" << c.height;
        }
        EXPECT_NEAR(cam.fieldOfView, vcam.VerticalFieldOfView(aspect), 1e-4f);
    }
    // Settings changed in play count from the next frame (the last screen is still the 400 x 1600 one).
    vcam.fieldOfView = 100.0f;
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(cam.fieldOfView, 100.0f, 1e-3f) << "wide enough of itself";
    vcam.fieldOfView = 30.0f;
    vcam.minHorizontalFieldOfView = 20.0f;
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(across(cam.fieldOfView, 0.25f), 20.0f, 1e-2f) << "a new floor";
    vcam.minHorizontalFieldOfView = 0.0f;
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(cam.fieldOfView, 30.0f, 1e-4f) << "no floor: the rig's own angle on any screen";
    engine.RemoveSystem(brain);
}

TEST(CameraTest, ARigsDampingAndLeadChangedInPlayTakeEffectAtOnce) {
    Engine engine;
    GameObject& player = engine.GetScene().CreateGameObject("Player");
    auto& vcam = engine.GetScene().CreateGameObject("Rig").AddComponent<VirtualCamera>();
    vcam.SetFollow(&player.transform);
    constexpr float dt = 1.0f / 60.0f;
    vcam.UpdateRig(dt);  // placed on the target
    struct Case {
        float damping;
        float share;  // of the way to the new desired pose one frame goes
    };
    for (const Case c : {Case{1.0f, 1.0f - std::exp(-4.6f * dt)}, Case{0.5f, 1.0f - std::exp(-4.6f * dt / 0.5f)},
                         Case{0.0f, 1.0f}, Case{1.0f, 1.0f - std::exp(-4.6f * dt)}}) {
        vcam.damping = Vector3(c.damping);
        const Vector3 from = vcam.transform.Position();
        player.transform.Translate({1.0f, 0.0f, 0.0f});
        const Vector3 want = vcam.DesiredPosition();
        vcam.UpdateRig(dt);
        EXPECT_NEAR(vcam.transform.Position().x, from.x + (want.x - from.x) * c.share, 1e-5f) << c.damping;
    }
    // The lead eases in over its own damping, also when that changes.
    vcam.lookAheadTime = 1.0f;
    vcam.lookAheadMax = 10.0f;
    vcam.UpdateRig(dt);  // the first sample of the target
    for (float leadDamping : {0.6f, 0.2f}) {
        vcam.lookAheadDamping = leadDamping;
        const float before = vcam.Lead().x;
        player.transform.Translate({dt, 0.0f, 0.0f});  // 1 m/s: a lead of 1 m wanted
        vcam.UpdateRig(dt);
        const float k = 1.0f - std::exp(-4.6f * dt / leadDamping);
        EXPECT_NEAR(vcam.Lead().x, before + (1.0f - before) * k, 1e-4f) << leadDamping;
    }
}

TEST(CameraTest, AConfinedRigAnswersForItsSettingsOfTheMoment) {
    // A rig asked the same question twice answers from what it worked out the first time; every input
    // changed in between must still be seen, as a rig freshly made with the new settings would see it.
    Engine engine;
    auto makeRig = [&engine](const char* name) -> VirtualCamera& {
        auto& rig = engine.GetScene().CreateGameObject(name).AddComponent<VirtualCamera>();
        rig.transform.SetRotation(math::Euler(50.0f, 0.0f, 0.0f));
        rig.orthographic = false;
        rig.fieldOfView = 40.0f;
        rig.confiner.enabled = true;
        // Wide across, so the view sits inside it; shallower than the view, so both edges count.
        rig.confiner.min = {-40.0f, -5.0f};
        rig.confiner.max = {40.0f, -3.0f};
        rig.confiner.farHeight = 1.5f;
        return rig;
    };
    struct Case {
        const char* what;
        void (*change)(VirtualCamera&, Vector3& position, float& aspect);
    };
    const Case cases[] = {
        {"position", [](VirtualCamera&, Vector3& p, float&) { p.x += 3.0f; }},
        {"aspect", [](VirtualCamera&, Vector3&, float& a) { a = 20.0f; }},  // wider than the confiner
        {"rotation", [](VirtualCamera& r, Vector3&, float&) { r.transform.SetRotation(math::Euler(35, 10, 0)); }},
        {"lens angle", [](VirtualCamera& r, Vector3&, float&) { r.fieldOfView = 70.0f; }},
        {"orthographic", [](VirtualCamera& r, Vector3&, float&) { r.orthographic = true; }},
        {"orthographic size",
         [](VirtualCamera& r, Vector3&, float&) {
             r.orthographic = true;
             r.orthographicSize = 3.0f;
         }},
        {"ground height", [](VirtualCamera& r, Vector3&, float&) { r.confiner.groundHeight = 1.0f; }},
        {"far height", [](VirtualCamera& r, Vector3&, float&) { r.confiner.farHeight = 4.0f; }},
        {"min x", [](VirtualCamera& r, Vector3&, float&) { r.confiner.min.x = 20.0f; }},
        {"min z", [](VirtualCamera& r, Vector3&, float&) { r.confiner.min.y = -8.0f; }},
        {"max x", [](VirtualCamera& r, Vector3&, float&) { r.confiner.max.x = -20.0f; }},
        {"max z", [](VirtualCamera& r, Vector3&, float&) { r.confiner.max.y = 1.0f; }},
        {"switched off", [](VirtualCamera& r, Vector3&, float&) { r.confiner.enabled = false; }},
    };
    for (const Case& c : cases) {
        VirtualCamera& warm = makeRig("Warm");
        Vector3 position{9.0f, 10.0f, -12.0f};
        float aspect = 16.0f / 9.0f;
        const Vector3 before = warm.Confine(position, aspect);
        c.change(warm, position, aspect);
        VirtualCamera& fresh = makeRig("Fresh");
        Vector3 unused;
        float unusedAspect = 0.0f;
        c.change(fresh, unused, unusedAspect);
        const Vector3 got = warm.Confine(position, aspect);
        const Vector3 want = fresh.Confine(position, aspect);
        EXPECT_EQ(got, want) << c.what;
        EXPECT_NE(want, before) << c.what << " makes no difference here, so it shows nothing";
    }
}

}  // namespace
