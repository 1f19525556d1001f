// A closed room on the GPU with its floor marking, its payment spot half paid and its balloon, and the same
// room once opened. With LINENDASH_SHOTS_DIR set the frames are also written there as area-closed.png and
// area-open.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"
#include "game/contribution/ContributionArea.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/player/Player.h"
#include "game/player/PlayerMove.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "support/GpuFrame.h"
#include "support/ShopFixture.h"

namespace {

using namespace engine;

constexpr int W = 720, H = 1280;

TEST(ContributionFrame, AClosedRoomShowsWhatItNeedsAndOpensIntoAFinishedRoom) {
    testing_support::ShopEnvironment environment;
    testing_support::GpuFrame frame{W, H};
    Engine engine;
    UISystem& ui = engine.UI();
    engine.AddSystem(ui);
    if (std::string why = frame.Open(engine, ui); !why.empty()) {
        engine.RemoveSystem(ui);
        GTEST_SKIP() << why;
    }
    game::Game& game = testing_support::LoadShop(engine);
    engine.SetRendering(false);  // only the frames looked at are drawn: software GL is slow
    if (game.gameStartPanel) game.gameStartPanel->Close();
    testing_support::PutTutorialBehind(engine);  // its camera focus would take the view from the room
    game::OpenConditionController& room = *game.OpenConditions()[1];
    game::ContributionArea* pay = nullptr;
    for (Transform* c : room.transform.Children())
        if (auto* p = c->gameObject.GetComponent<game::ContributionArea>()) pay = p;
    ASSERT_NE(pay, nullptr);
    auto* player = engine.GetScene().FindWithTag("Player")->GetComponent<game::Player>();
    // The player stands on the room's payment spot with part of its price.
    player->transform.SetPosition(pay->transform.Position() + Vector3{0.0f, 0.0f, 0.0f});
    player->AddStock(game::ItemType::Money, room.MoneyNum / 2);
    engine.Run(60, 1.0f / 60.0f);
    for (int f = 0; f < 60; ++f) {
        pay->OnPlayerStay();
        engine.Frame(1.0f / 60.0f);
    }
    ASSERT_FALSE(room.IsOpen());
    engine.SetRendering(true);
    frame.Draw(10);
    const char* dir = std::getenv("LINENDASH_SHOTS_DIR");
    std::string error;
    if (dir) {
        EXPECT_TRUE(WritePng(std::filesystem::path(dir) / "area-closed.png", W, H, frame.pixels, &error)) << error;
    }

    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    const Vector3 over = cam->WorldToScreenPoint(pay->contributionUI->transform.Position(), static_cast<float>(W),
                                                 static_cast<float>(H));
    const int bx = static_cast<int>(over.x), by = H - static_cast<int>(over.y);
    ASSERT_TRUE(bx > 60 && bx < W - 60 && by > 60 && by < H - 60) << "the balloon is in view";
    EXPECT_GT(frame.WhiteShare(bx - 60, by - 30, bx + 60, by + 30, 235), 0.2f) << "its white background is drawn";

    // The rest of the price: the room opens with its bed, and the camera shows it.
    engine.SetRendering(false);
    player->AddStock(game::ItemType::Money, room.MoneyNum);
    for (int f = 0; f < 120 && !room.IsOpen(); ++f) {
        pay->OnPlayerStay();
        engine.Frame(1.0f / 60.0f);
    }
    ASSERT_TRUE(room.IsOpen());
    engine.Run(20, 1.0f / 60.0f);
    engine.SetRendering(true);
    frame.Draw(10);
    if (dir) {
        EXPECT_TRUE(WritePng(std::filesystem::path(dir) / "area-open.png", W, H, frame.pixels, &error)) << error;
    }
    EXPECT_TRUE(room.Bed->gameObject.ActiveInHierarchy());
    EXPECT_FALSE(pay->contributionUI->gameObject.ActiveSelf());
    EXPECT_GT(frame.DistinctColours(), 20);

    engine.RemoveSystem(ui);
    frame.Close();
}

}  // namespace
