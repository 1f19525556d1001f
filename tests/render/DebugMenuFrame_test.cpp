// The debug menu drawn by the development build's toolkit over the real shop: closed, only its button shows;
// opened, its window stands in the middle of the screen. LINENDASH_SHOTS=DIR keeps the frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DebugOverlay.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UISystem.h"
#include "game/debug/DebugButton.h"
#include "game/debug/Menu.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "support/GpuFrame.h"
#include "support/ShopFixture.h"

namespace {

// Sets up the real shop on a GPU frame with the toolkit's overlay attached, then compares how dark
// the middle of the picture is before and after the menu button is clicked. SetUp goes from frame
// to overlay to shop and skips the test when either of the first two cannot be opened. Dark and
// Keep both read the pixels of the latest Draw, so each has to be called before the next one.
struct DebugMenuFrame : ::testing::Test {
    testing_support::GpuFrame frame{720, 1280};
    engine::LogCapture log;
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    engine::UISystem& ui = engine.UI();
    std::unique_ptr<engine::DebugOverlay> overlay;
    game::Game* game = nullptr;

    void SetUp() override {
        engine.AddSystem(ui);
        if (std::string why = frame.Open(engine, ui); !why.empty()) GTEST_SKIP() << why;
        overlay = engine::DebugOverlay::Open(*frame.window, frame.renderer);
        if (!overlay) GTEST_SKIP() << "the toolkit does not start here";
        game = &testing_support::LoadShop(engine);
    }
    // Runs after a skipped SetUp too, when overlay may still be null. The overlay was opened on
    // the frame's window and renderer, so it goes before the frame closes.
    void TearDown() override {
        overlay.reset();
        engine.RemoveSystem(ui);
        frame.Close();
    }
    void Keep(const std::string& name) const {
        const char* dir = std::getenv("LINENDASH_SHOTS");
        // Unset and empty both mean that no picture is kept.
        if (!dir || !*dir) return;
        std::string why;
        EXPECT_TRUE(
            engine::WritePng(std::filesystem::path(dir) / (name + ".png"), frame.W, frame.H, frame.pixels, &why))
            << why;
    }
    // Share of the middle third of the screen in the toolkit's dark window colour.
    float Dark() const {
        int dark = 0, total = 0;
        // At 720 by 1280 this covers rows 426 to 852 and columns 180 to 539, 153,720 pixels in
        // all.
        for (int y = frame.H / 3; y < frame.H * 2 / 3; ++y)
            for (int x = frame.W / 4; x < frame.W * 3 / 4; ++x, ++total) {
                const std::uint8_t* p = frame.At(x, y);
                if (p[0] < 50 && p[1] < 50 && p[2] < 60) ++dark;
            }
        return static_cast<float>(dark) / static_cast<float>(total);
    }
};

}  // namespace

TEST_F(DebugMenuFrame, TheOpenMenuStandsInTheMiddleOfTheScreen) {
    game->gameStartPanel->Close();
    frame.Draw(3);
    // Measured now, because the Draw after the click replaces these pixels.
    const float closed = Dark();
    Keep("debug-closed");
    auto* button = engine.GetScene().FindObjectOfType<game::DebugButton>();
    ASSERT_NE(button, nullptr);
    button->OnClick();
    frame.Draw(3);
    Keep("debug-menu");
    ASSERT_TRUE(button->menu->IsOpen());
    EXPECT_LT(closed, 0.05f);
    EXPECT_GT(Dark(), 0.2f) << "the menu's window";
}
