// A headless run and a window build the same engine systems: one scripted walk through the shop leaves the
// camera in the same pose either way (a second camera brain in the window once damped every rig twice).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/Camera.h"
#include "engine/runtime/App.h"
#include "engine/scene/GameObject.h"
#include "game/GameSetup.h"
#include "game/player/PlayerMove.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"

namespace {

using namespace engine;

struct Pose {
    Vector3 camera{0.0f};
    Quaternion cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 player{0.0f};
};

// Walks the player up the screen for about a second, then lets go; nullopt when no window could be had.
std::optional<Pose> ScriptedWalk(bool windowed, const std::filesystem::path& dir, Pose* before) {
    testing_support::ShopEnvironment environment;
    std::filesystem::create_directories(dir);
    AppOptions o;
    o.headless = !windowed;
    o.frames = 80;
    o.windowWidth = 180;
    o.windowHeight = 320;
    o.dataDir = dir;
    // A screenshot run steps like a headless one, so both see the same frame times.
    if (windowed) o.screenshotPath = (dir / "walk.png").string();
    App app(o);
    if (windowed) InstallWindowedLoop(app);
    game::RegisterScenes(app.GetEngine());
    EXPECT_TRUE(app.GetEngine().Scenes().LoadNow(game::FirstSceneName()));
    app.GetEngine().Run(2, o.headlessStep);
    GameObject* player = app.GetEngine().GetScene().FindWithTag("Player");
    if (!player || !Camera::Main()) {
        ADD_FAILURE() << "the shop has no player or no main camera";
        return std::nullopt;
    }
    player->GetComponent<game::PlayerMove>()->SetEnabled(true);  // the start panel would hold it
    *before = {Camera::Main()->transform.Position(), Camera::Main()->transform.Rotation(),
               player->transform.Position()};
    app.GetInput().Play(InputScript().Press(0.05f, {0.5f, 0.4f}).MoveTo(0.1f, {0.5f, 0.7f}).Release(1.0f));
    LogCapture log;
    const int status = app.Run();
    if (log.Contains("No screenshot can be taken")) return std::nullopt;
    EXPECT_EQ(status, 0);
    return Pose{Camera::Main()->transform.Position(), Camera::Main()->transform.Rotation(),
                player->transform.Position()};
}

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(OneLoop, AScriptedWalkLeavesTheCameraInTheSamePoseHeadlessAndWindowed) {
    testing_support::TempDir dir;
    Pose headlessStart, windowedStart;
    const std::optional<Pose> headless = ScriptedWalk(false, dir.Path() / "headless", &headlessStart);
    ASSERT_TRUE(headless);
    const std::optional<Pose> windowed = ScriptedWalk(true, dir.Path() / "windowed", &windowedStart);
    if (!windowed) GTEST_SKIP() << "no display and no off-screen rendering";

    // The walk went somewhere and the camera was still catching up when it ended: a pose the damping decides.
    EXPECT_GT(glm::length(headless->player - headlessStart.player), 1.0f);
    EXPECT_GT(glm::length(headless->camera - headlessStart.camera), 0.5f);
    ExpectNear(windowedStart.camera, headlessStart.camera, 1e-4f);
    ExpectNear(windowed->player, headless->player, 1e-3f);
    ExpectNear(windowed->camera, headless->camera, 1e-3f);
    EXPECT_GT(std::abs(glm::dot(windowed->cameraRotation, headless->cameraRotation)), 0.99999f);
}

}  // namespace
