// Camera projection conventions and the brain driving the main camera.
#include <gtest/gtest.h>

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

}  // namespace
