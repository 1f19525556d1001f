// The bed row on the GPU with customers walking in and lying down, and the wanted-kind balloons over the
// dirty beds. With LINENDASH_SHOTS_DIR set the frame is also written there as customers.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include "game/core/GameContext.h"

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameContext.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerMove.h"
#include "game/player/HumanAnimation.h"
#include "game/player/PlayerMove.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "game/store/PermanentStore.h"
#include "support/GpuFrame.h"
#include "support/ShopFixture.h"

namespace {

using namespace engine;

constexpr int W = 720, H = 1280;

TEST(CustomersFrame, CustomersWalkAndLieOnTheBedsUnderTheirBalloons) {
    testing_support::GpuFrame frame{W, H};
    Engine engine;
    testing_support::ShopEnvironment environment;
    UISystem& ui = engine.UI();
    engine.AddSystem(ui);
    if (std::string why = frame.Open(engine, ui); !why.empty()) {
        engine.RemoveSystem(ui);
        GTEST_SKIP() << why;
    }
    {
        // A later stage: three customer templates, every linen kind, and the stage's own dirt patterns.
        game::GameContext setup;  // saved by a game of its own
        game::PermanentStore& store = game::PermanentStore::Instance();
        store.LoadFromPlayerPrefs();
        store.stageIndex = 10;
        store.Save();
    }
    game::GameContext relaunch;  // a new process: only the stored record is left
    game::Game& game = testing_support::LoadShop(engine);
    engine.SetRendering(false);  // only the last frames are drawn: software GL would take minutes
    auto* scheduler = engine.GetScene().FindWithTag("CustomerMove")->GetComponent<game::CustomerMove>();
    if (game.gameStartPanel) game.gameStartPanel->Close();
    // The player stands in front of the VIP's bed, so the view takes it in with its neighbours.
    game.playerMove->transform.SetPosition(game.BedList()[4]->transform.Position() + Vector3{0.0f, 0.0f, -3.5f});
    engine.Run(90, 1.0f / 60.0f);
    // The beds are opened by hand, their areas stay closed: in service, as an opened area puts them.
    for (const auto& bed : game.BedList()) bed->gameObject.SetActive(true);
    auto open = [&](int i) {
        game::Bed& bed = *game.BedList()[static_cast<std::size_t>(i)];
        bed.Initialization();
        scheduler->SetCustomerMove(bed);
    };
    open(2);
    open(3);
    // One bed already used and dirty, wanting its linen, and a VIP on the way to it.
    game::Bed& vipBed = *game.BedList()[4];
    vipBed.enabledVip = true;
    vipBed.VipRate = 100.0f;
    vipBed.Dirty();
    engine.Run(60 * 4, 1.0f / 60.0f);
    open(1);
    // The first two customers lie down while the later one still walks in.
    engine.Run(60 * 19 / 2, 1.0f / 60.0f);
    engine.SetRendering(true);
    frame.Draw(20);
    if (const char* dir = std::getenv("LINENDASH_SHOTS_DIR")) {
        std::string error;
        EXPECT_TRUE(WritePng(std::filesystem::path(dir) / "customers.png", W, H, frame.pixels, &error)) << error;
    }

    int lying = 0, walking = 0;
    for (Transform* child : game.CustomerPool()->Children()) {
        if (!child->gameObject.ActiveSelf()) continue;
        const auto* c = child->gameObject.GetComponent<game::Customer>();
        const Animator* a = c && c->_animation ? c->_animation->controller.Get() : nullptr;
        if (!a) continue;
        if (a->GetBool(game::HumanAnimation::IsSleepingHash))
            ++lying;
        else if (c->CurrentTween().IsPlaying())
            ++walking;
    }
    EXPECT_GE(lying, 1);
    EXPECT_GE(walking, 1);
    EXPECT_GT(frame.DistinctColours(), 20);

    // A balloon's white disc over a dirty bed, where the bed projects.
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    const Vector3 over = cam->WorldToScreenPoint(game.BedList()[4]->transform.Position() + Vector3{0.0f, 2.1f, 0.0f},
                                                 static_cast<float>(W), static_cast<float>(H));
    const int bx = static_cast<int>(over.x), by = H - static_cast<int>(over.y);
    ASSERT_TRUE(bx > 40 && bx < W - 40 && by > 40 && by < H - 40) << "the bed row is in view";
    EXPECT_GT(frame.WhiteShare(bx - 40, by - 40, bx + 40, by + 40, 235), 0.1f) << "its balloon is drawn";

    engine.RemoveSystem(ui);
    frame.Close();
}

}  // namespace
