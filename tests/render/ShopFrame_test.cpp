// A frame of the real shop on the GPU: the shop is drawn, and the money panel in the corner holds its text.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISystem.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/stage/Game.h"
#include "support/GpuFrame.h"
#include "support/ShopFixture.h"

namespace {

using namespace engine;

constexpr int W = 720, H = 1280;

struct ShopFrame : ::testing::Test {
    testing_support::GpuFrame frame{W, H};
    Engine engine;
    testing_support::ShopEnvironment environment;
    UISystem& ui = engine.UI();
    std::vector<std::uint8_t>& pixels = frame.pixels;
    game::Game* game = nullptr;

    void SetUp() override {
        engine.AddSystem(ui);  // the UI's frame work comes before the renderer's, as in the game
        if (std::string why = frame.Open(engine, ui); !why.empty()) GTEST_SKIP() << why;
        game = &testing_support::LoadShop(engine);
    }
    void TearDown() override {
        engine.RemoveSystem(ui);
        frame.Close();
    }

    void Draw(int frames) { frame.Draw(frames); }
    const std::uint8_t* At(int x, int yFromTop) const { return frame.At(x, yFromTop); }
    // Share of the money panel's amount area that is the text's white.
    float AmountShare() const { return frame.WhiteShare(118, 32, 290, 108, 220); }
};

TEST_F(ShopFrame, TheShopIsDrawnAndTheMoneyPanelHoldsText) {
    if (!UIAtlas::Shared().GetFont().Loaded()) GTEST_SKIP() << "no TrueType font";
    Draw(10);
    EXPECT_GT(frame.DistinctColours(), 20) << "floor, walls, markings, counters, the player and the HUD";
    // The camera follows the player a little ahead, so it stands below the middle of the view: its shirt is blue.
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    const Vector3 p = cam->WorldToScreenPoint(game->playerMove->transform.Position(), W, H);
    const int px = static_cast<int>(p.x), py = H - static_cast<int>(p.y);
    ASSERT_TRUE(px > 40 && px < W - 40 && py > 100 && py < H - 100) << "the player is in view";
    int shirt = 0;
    for (int y = py - 100; y < py + 100; ++y)
        for (int x = px - 40; x < px + 40; ++x)
            if (At(x, y)[2] > At(x, y)[0] + 80 && At(x, y)[2] > 150) ++shirt;
    EXPECT_GT(shirt, 50) << "the player is in view";

    const float share = AmountShare();
    EXPECT_GT(share, 0.01f) << "the carried money is written in the panel";
    // Without its text the same area is plain panel.
    game::PlayerStockPanel* stock = game->stockPanel.Get();
    ASSERT_NE(stock, nullptr);
    stock->moneyContainer->GetComponentInChildren<Text>()->SetText("");
    Draw(1);
    EXPECT_LT(AmountShare(), 0.001f);
}

TEST_F(ShopFrame, TheBusiestShopDrawsInAtMostSixtyCalls) {
    testing_support::FillShop(*game);
    Draw(3);
    const RenderStats& s = RenderStats::Last();
    EXPECT_GT(s.sceneBatches, 0);
    EXPECT_LE(s.drawCalls, 60) << "scene " << s.sceneBatches << ", shadow " << s.shadowBatches << ", ui "
                               << s.uiBatches;
    std::printf("[ full shop on the GPU ] draw calls %d (scene %d, shadow %d, ui %d)\n", s.drawCalls, s.sceneBatches,
                s.shadowBatches, s.uiBatches);
}

}  // namespace
