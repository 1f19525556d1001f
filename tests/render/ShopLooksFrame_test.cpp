// Frames of the shop that check its looks: the four linen kinds by shape, also as a deuteranope sees them,
// and the player's silhouette where the loft hides it. With LINENDASH_SHOTS_DIR set the frames are saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"
#include "game/player/PlayerMove.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "support/GpuFrame.h"
#include "support/ShopFixture.h"

namespace {

using namespace engine;

// Loads the shop, draws it through GpuFrame and judges the picture by its pixels. The linen test
// compares a frame without the four items to one with them, cuts a Mask of the changed pixels
// around each item and limits how far two masks may overlap. The silhouette test counts bluish
// pixels twice, with the player's silhouette flag on and then off. Both need the fixture to have
// closed the start panel and moved the tutorial out of the way. Deuteranope has a test of its own
// and otherwise only recolours a saved picture; the outline checks do not use it.
constexpr int W = 720, H = 1280;

// Deuteranopia (no green cones) at full severity, in linear RGB (Machado, Oliveira and Fernandes 2009).
std::array<std::uint8_t, 3> Deuteranope(const std::uint8_t* rgb) {
    // The matrix below works on linear light, so the sRGB bytes are decoded first: 128 becomes
    // about 0.216, not 0.5. Bytes up to 10 fall on the straight part of the curve.
    auto toLinear = [](std::uint8_t c) {
        const float v = static_cast<float>(c) / 255.0f;
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    auto toByte = [](float v) {
        // Strong colours leave the 0 to 1 range: pure blue gives a red of -0.228. Unclamped, such
        // a value would wrap around in the cast to a byte.
        v = std::clamp(v, 0.0f, 1.0f);
        v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
        return static_cast<std::uint8_t>(std::lround(v * 255.0f));
    };
    const float r = toLinear(rgb[0]), g = toLinear(rgb[1]), b = toLinear(rgb[2]);
    // Each row's weights add up to 1 within rounding, so equal channels come out nearly equal. The
    // grey check below rests on this.
    return {toByte(0.367322f * r + 0.860646f * g - 0.227968f * b),
            toByte(0.280085f * r + 0.672501f * g + 0.047413f * b),
            toByte(-0.011820f * r + 0.042940f * g + 0.968881f * b)};
}

TEST(DeuteranopeView, RedAndGreenMeetWhileBlueAndYellowStayApart) {
    const std::uint8_t red[] = {220, 40, 40}, green[] = {40, 160, 40}, blue[] = {40, 80, 230},
                       yellow[] = {240, 220, 40};
    // Sum of the three channel differences, from 0 to 765. The raw red and green below are 180 +
    // 120 + 0 = 300 apart, and roughly 40 once converted.
    auto distance = [](std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b) {
        float d = 0.0f;
        for (int i = 0; i < 3; ++i) d += std::fabs(static_cast<float>(a[i]) - static_cast<float>(b[i]));
        return d;
    };
    const float redGreen = distance(Deuteranope(red), Deuteranope(green));
    const float blueYellow = distance(Deuteranope(blue), Deuteranope(yellow));
    EXPECT_LT(redGreen, 140.0f) << "the confusion a deuteranope has";
    EXPECT_GT(blueYellow, 300.0f);
    const std::uint8_t grey[] = {128, 128, 128};
    EXPECT_LT(distance(Deuteranope(grey), {128, 128, 128}), 6.0f) << "greys stay grey";
}

struct ShopLooksFrame : ::testing::Test {
    testing_support::GpuFrame frame{W, H};
    Engine engine;
    testing_support::ShopEnvironment environment;
    UISystem& ui = engine.UI();
    game::Game* game = nullptr;

    // When the frame cannot open, the UI system is removed here, because TearDown still runs after
    // a skip and returns at once while game is null.
    void SetUp() override {
        engine.AddSystem(ui);
        if (std::string why = frame.Open(engine, ui); !why.empty()) {
            engine.RemoveSystem(ui);
            GTEST_SKIP() << why;
        }
        game = &testing_support::LoadShop(engine);
        testing_support::PutTutorialBehind(engine);  // its camera focus would take the view from the player
        if (game->gameStartPanel) game->gameStartPanel->Close();
        // The first stage's tutorial would hold the camera on its first target.
        testing_support::PutTutorialBehind(engine);
    }
    void TearDown() override {
        if (!game) return;
        engine.RemoveSystem(ui);
        frame.Close();
    }
    // A failed write fails the test but lets it go on, so the checks on the pixels still run.
    void Save(const char* name, const std::vector<std::uint8_t>& pixels) {
        const char* dir = std::getenv("LINENDASH_SHOTS_DIR");
        if (!dir) return;
        std::string error;
        EXPECT_TRUE(WritePng(std::filesystem::path(dir) / name, W, H, pixels, &error)) << error;
    }
    // The result's y counts from the bottom, while GpuFrame::At counts rows from the top, so
    // callers use H - y.
    Vector3 ToScreen(const Vector3& world) const {
        return Camera::Main()->WorldToScreenPoint(world, static_cast<float>(W), static_cast<float>(H));
    }
};

// Pixels that changed between two frames in a window around `centre`, as a mask centred on its own centroid.
struct Mask {
    static constexpr int Size = 120;
    std::vector<bool> on = std::vector<bool>(Size * Size, false);
    int count = 0;
};

// Finds the changed pixels in a window around (cx, cy), then shifts them so that their mean
// position lies in the middle of the mask. Outlines can then be compared wherever each item landed
// on the screen.
Mask MaskAround(const testing_support::GpuFrame& frame, const std::vector<std::uint8_t>& before, int cx, int cy) {
    std::vector<std::pair<int, int>> hits;
    for (int y = cy - Mask::Size / 2; y < cy + Mask::Size / 2; ++y)
        for (int x = cx - Mask::Size / 2; x < cx + Mask::Size / 2; ++x) {
            if (x < 0 || y < 0 || x >= W || y >= H) continue;
            const std::uint8_t* now = frame.At(x, y);
            // `before` must be a whole frame of W by H pixels, four bytes each, with its rows from
            // the top.
            const std::uint8_t* was = &before[(static_cast<std::size_t>(y) * W + x) * 4];
            int d = 0;
            // The largest difference of the three colour channels decides; the fourth byte is
            // ignored. A change of 24 or less counts as none.
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(now[c] - was[c]));
            if (d > 24) hits.emplace_back(x, y);
        }
    Mask m;
    // Returning here avoids a division by zero below. The count of 0 then fails the caller's size
    // check.
    if (hits.empty()) return m;
    double sx = 0, sy = 0;
    for (auto [x, y] : hits) {
        sx += x;
        sy += y;
    }
    const int mx = static_cast<int>(sx / static_cast<double>(hits.size()));
    const int my = static_cast<int>(sy / static_cast<double>(hits.size()));
    for (auto [x, y] : hits) {
        // With a mean x of 320, a hit at x = 330 goes to column 330 - 320 + 60 = 70. The shift can
        // push hits past the border, and those are dropped.
        const int u = x - mx + Mask::Size / 2, v = y - my + Mask::Size / 2;
        if (u < 0 || v < 0 || u >= Mask::Size || v >= Mask::Size) continue;
        m.on[static_cast<std::size_t>(v * Mask::Size + u)] = true;
        ++m.count;
    }
    return m;
}

// Shared pixels divided by the pixels set in either mask: 600 shared of 800 gives 0.75. Two empty
// masks count as identical, so undrawn items cannot pass as different.
float Overlap(const Mask& a, const Mask& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.on.size(); ++i) {
        both += a.on[i] && b.on[i];
        either += a.on[i] || b.on[i];
    }
    return either ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
}

TEST_F(ShopLooksFrame, TheFourLinenKindsHaveShapesOfTheirOwn) {
    // The shop gets a second to settle before the reference frame, since anything else that
    // changes near an item would end up in its mask.
    engine.Run(60, 1.0f / 60.0f);
    frame.Draw(2);
    const std::vector<std::uint8_t> empty = frame.pixels;

    // A row across the middle of the view, just ahead of the player, whatever side of it the camera leads.
    const Vector3 player = game->playerMove->transform.Position();
    const float middle = Camera::Main()->transform.Position().x;
    std::vector<Vector3> spots;
    for (std::size_t i = 0; i < game->fieldItemPrefabs.size(); ++i) {
        // The x offsets are -1.35, -0.45, 0.45 and 1.35, which centres the row on the camera only
        // when there are four prefabs.
        const Vector3 at =
            Vector3{middle, player.y, player.z} + Vector3{-1.35f + 0.9f * static_cast<float>(i), 0.0f, 1.6f};
        GameObject& item = engine.GetScene().Instantiate(*game->fieldItemPrefabs[i], at, Quaternion(1, 0, 0, 0));
        // Their shadows would make every kind's mask alike.
        for (MeshRenderer* r : item.GetComponentsInChildren<MeshRenderer>()) r->castShadows = false;
        spots.push_back(at + Vector3{0.0f, 0.11f, 0.0f});
    }
    ASSERT_EQ(spots.size(), 4u);
    frame.Draw(2);
    Save("linen.png", frame.pixels);
    // The recolouring works on a copy, because MaskAround still needs the true colours in
    // frame.pixels.
    std::vector<std::uint8_t> seen = frame.pixels;
    for (std::size_t i = 0; i + 3 < seen.size(); i += 4) {
        const auto d = Deuteranope(&seen[i]);
        std::copy(d.begin(), d.end(), seen.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Save("linen-deuteranopia.png", seen);

    std::vector<Mask> masks;
    for (const Vector3& s : spots) {
        const Vector3 p = ToScreen(s);
        masks.push_back(MaskAround(frame, empty, static_cast<int>(p.x), H - static_cast<int>(p.y)));
        EXPECT_GT(masks.back().count, 400) << "every kind is drawn, and large enough to read";
    }
    // Each pair is compared once, six in all for four kinds.
    for (std::size_t a = 0; a < masks.size(); ++a)
        for (std::size_t b = a + 1; b < masks.size(); ++b)
            EXPECT_LT(Overlap(masks[a], masks[b]), 0.8f)
                << "kinds " << a + 1 << " and " << b + 1 << " are told apart by their outline alone";
}

TEST_F(ShopLooksFrame, ThePlayerUnderTheLoftShowsAsASilhouette) {
    GameObject* deck = engine.GetScene().Find("Deck Loft");
    ASSERT_NE(deck, nullptr);
    // The multiplication drops the deck's height, which puts the player at floor level, one unit
    // along z from the deck's origin.
    const Vector3 under = deck->transform.Position() * Vector3{1.0f, 0.0f, 1.0f} + Vector3{0.0f, 0.0f, 1.0f};
    game->playerMove->transform.SetPosition(under);
    // A second and a half lets the camera catch up with the moved player before anything is
    // counted.
    engine.Run(90, 1.0f / 60.0f);
    // Draws a fresh frame first, so the count reflects the silhouette flags as they stand at the
    // call. It counts pixels whose blue exceeds red by more than 40 in a 100 by 160 window around
    // the player.
    auto bluish = [&] {
        frame.Draw(1);
        const Vector3 p = ToScreen(under + Vector3{0.0f, 0.6f, 0.0f});
        const int cx = static_cast<int>(p.x), cy = H - static_cast<int>(p.y);
        int n = 0;
        for (int y = cy - 80; y < cy + 80; ++y)
            for (int x = cx - 50; x < cx + 50; ++x)
                if (x >= 0 && y >= 0 && x < W && y < H && frame.At(x, y)[2] > frame.At(x, y)[0] + 40) ++n;
        return n;
    };
    const int shown = bluish();
    // Saved before the next bluish() call, which draws over frame.pixels.
    Save("silhouette.png", frame.pixels);
    for (MeshRenderer* r : game->playerMove->gameObject.GetComponentsInChildren<MeshRenderer>()) r->silhouette = false;
    const int hidden = bluish();
    EXPECT_LT(hidden, 200) << "the loft hides the player";
    // The player is some 70 pixels tall here: its silhouette is a few hundred pixels.
    EXPECT_GT(shown, hidden + 300) << "its silhouette shows through the loft";
}

}  // namespace
