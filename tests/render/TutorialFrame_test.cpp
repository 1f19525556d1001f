// The first stage's tutorial on the GPU: the instruction's circle and arrow stand out on the floor with the
// finger hint over the lower screen, and they are gone once the first linen is carried.
// LINENDASH_SHOTS=DIR keeps the frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UISystem.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/Tutorial.h"
#include "support/GpuFrame.h"
#include "support/ShopFixture.h"

namespace {

struct TutorialFrame : ::testing::Test {
    testing_support::GpuFrame frame{720, 1280};
    engine::LogCapture log;
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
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
    void Keep(const std::string& name) const {
        const char* dir = std::getenv("LINENDASH_SHOTS");
        if (!dir || !*dir) return;
        std::string why;
        EXPECT_TRUE(
            engine::WritePng(std::filesystem::path(dir) / (name + ".png"), frame.W, frame.H, frame.pixels, &why))
            << why;
    }
    // Frames the drawing need not see, then one drawn frame.
    void RunThenDraw(int frames) {
        engine.SetRendering(false);
        engine.Run(frames - 1, 1.0f / 60.0f);
        engine.SetRendering(true);
        frame.Draw(1);
    }
    // Share of the middle of the frame, where the focus camera puts what it shows, in the instruction's orange.
    float Orange() const {
        int near = 0, total = 0;
        for (int y = frame.H / 2 - 200; y < frame.H / 2 + 200; ++y)
            for (int x = frame.W / 2 - 200; x < frame.W / 2 + 200; ++x, ++total) {
                const std::uint8_t* p = frame.At(x, y);
                if (p[0] > 215 && p[1] > 95 && p[1] < 165 && p[2] < 80) ++near;
            }
        return static_cast<float>(near) / static_cast<float>(total);
    }
};

}  // namespace

TEST_F(TutorialFrame, TheInstructionStandsOutUntilTheFirstLinenIsCarried) {
    auto* tutorial = engine.GetScene().FindObjectOfType<game::Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    engine.Run(70, 1.0f / 60.0f);
    game->gameStartPanel->Close();
    RunThenDraw(50);  // the camera has settled on the circle
    ASSERT_EQ(tutorial->Step(), 2);
    Keep("tutorial-step1");
    const float shown = Orange();
    EXPECT_GT(shown, 0.01f) << "the circle and the arrow";

    engine.GetScene().FindObjectOfType<game::Player>()->AddStock(game::ItemType::FieldItem1, 1);
    RunThenDraw(4 * 60);  // the camera has gone to the first bed
    ASSERT_EQ(tutorial->Step(), 3);
    Keep("tutorial-step3");
    EXPECT_LT(Orange(), shown * 0.2f) << "the instruction is gone";
}
