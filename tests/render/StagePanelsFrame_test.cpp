// The clear panel and the world map of the real shop on the GPU: the stamp is drawn red on the card once it
// has landed, and the map fills the screen with its sea, tiles and pins. LINENDASH_SHOTS=DIR keeps the frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISystem.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/ScalingButton.h"
#include "game/stage/WorldMapPanel.h"
#include "game/store/PermanentStore.h"
#include "support/GpuFrame.h"
#include "support/ShopFixture.h"

namespace {

struct StagePanelsFrame : ::testing::TestWithParam<engine::Vector2> {
    testing_support::GpuFrame frame{static_cast<int>(GetParam().x), static_cast<int>(GetParam().y)};
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    engine::PhysicsWorld& physics = engine.Physics();
    engine::Input& input = engine.GetInput();
    engine::UISystem& ui = engine.UI();
    game::Game* game = nullptr;

    void SetUp() override {
        engine.AddSystem(ui);
        if (std::string why = frame.Open(engine, ui); !why.empty()) GTEST_SKIP() << why;
        game = &testing_support::LoadShop(engine);
    }
    void TearDown() override {
        engine.RemoveSystem(ui);
        frame.Close();
    }
    // Frames the drawing need not see, then one drawn frame.
    void RunThenDraw(int frames) {
        engine.SetRendering(false);
        engine.Run(frames - 1, 1.0f / 60.0f);
        engine.SetRendering(true);
        frame.Draw(1);
    }
    void Keep(const std::string& name) const {
        const char* dir = std::getenv("LINENDASH_SHOTS");
        if (!dir || !*dir) return;
        const std::string size = std::to_string(frame.W) + "x" + std::to_string(frame.H);
        std::string why;
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(dir) / (name + "-" + size + ".png"), frame.W, frame.H,
                                     frame.pixels, &why))
            << why;
    }
    // Share of the rectangle (rows from the top) whose pixels are near `rgb`.
    float Share(int x0, int y0, int x1, int y1, int r, int g, int b) const {
        int near = 0, total = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++total) {
                const std::uint8_t* p = frame.At(x, y);
                if (std::abs(p[0] - r) < 30 && std::abs(p[1] - g) < 30 && std::abs(p[2] - b) < 30) ++near;
            }
        return total ? static_cast<float>(near) / static_cast<float>(total) : 0.0f;
    }
};

}  // namespace

TEST_P(StagePanelsFrame, TheStampLandsRedOnTheCardAndTheMapFillsTheScreen) {
    if (!engine::UIAtlas::Shared().GetFont().Loaded()) GTEST_SKIP() << "no TrueType font";
    const int W = frame.W, H = frame.H;
    frame.Draw(2);
    Keep("start");
    game->gameStartPanel->Close();
    game::PermanentStore::Instance().player.soldItems = {500};
    frame.Draw(1);
    ASSERT_TRUE(game->StageIsCleared());

    RunThenDraw(48 + 12);  // the panel opens after 0.8 s; the stamp is still hidden 0.2 s into it
    ASSERT_TRUE(game->gameClearPanel->IsOpen());
    const int cx = W / 2, cy = H / 2;
    const float half = static_cast<float>(std::min(W, H)) * 0.2f;
    const int x0 = cx - static_cast<int>(half), x1 = cx + static_cast<int>(half);
    const int y0 = cy - static_cast<int>(half * 0.5f), y1 = cy + static_cast<int>(half * 0.5f);
    const float redBefore = Share(x0, y0, x1, y1, 219, 41, 46);
    RunThenDraw(40);  // landed and shaken
    Keep("clear");
    const float redAfter = Share(x0, y0, x1, y1, 219, 41, 46);
    EXPECT_LT(redBefore, 0.01f);
    EXPECT_GT(redAfter, 0.05f) << "the red stamp on the card";

    game->gameClearPanel->nextStageButton->gameObject.GetComponent<engine::Button>()->Press();
    ASSERT_TRUE(game->worldMapPanel->IsOpen());
    RunThenDraw(40);  // the arrow's marks are lighting up
    Keep("worldmap");
    EXPECT_GT(Share(0, 0, W, H, 140, 199, 235), 0.3f) << "the sea around the country";
    EXPECT_GT(Share(0, 0, W, H, 237, 230, 204), 0.015f) << "the land tiles";
    EXPECT_GT(frame.DistinctColours(), 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, StagePanelsFrame,
                         ::testing::Values(engine::Vector2(720, 1280), engine::Vector2(1280, 720)),
                         [](const auto& screen) { return screen.param.x > screen.param.y ? "Wide" : "Tall"; });
