// A UI drawn larger than the atlas was rasterised for gets a finer atlas: texts lay themselves out again with
// the new glyphs, and sprites copied before (into images, balloons) still point at their icons.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"

namespace engine {
namespace {

// The texel under a sprite's centre.
const std::uint8_t* Centre(const Sprite& s) {
    const Texture2D& t = *s.texture;
    const Vector2 uv = (s.uvMin + s.uvMax) * 0.5f;
    return t.At(static_cast<int>(uv.x * float(t.Width())), static_cast<int>(uv.y * float(t.Height())));
}

TEST(UIAtlasTest, DrawingLargerMakesTheAtlasFinerAndKeepsWhatPointsIntoIt) {
    Engine engine;
    UIAtlas& atlas = UIAtlas::Shared();
    const Sprite coin = atlas.GetIcon(Icon::Money);  // a copy, as images keep them
    const std::uint8_t* before = Centre(coin);
    const std::array<std::uint8_t, 4> coinColour{before[0], before[1], before[2], before[3]};
    ASSERT_GT(coinColour[3], 200) << "the coin's middle is opaque";

    GameObject& go = engine.GetScene().CreateGameObject("Label");
    EnsureRect(go).sizeDelta = {400.0f, 80.0f};
    auto& text = go.AddComponent<Text>();
    text.SetText("Linen");
    const int laid = (text.Layout(), text.LayoutCount());

    const float resolution = atlas.Resolution();
    const int generation = atlas.Generation();
    atlas.FitDrawScale(resolution * 0.5f);
    EXPECT_EQ(atlas.Generation(), generation) << "drawn smaller: the atlas stays";
    atlas.FitDrawScale(resolution * 1.4f);
    EXPECT_GT(atlas.Resolution(), resolution * 1.4f);
    EXPECT_GT(atlas.Generation(), generation);
    EXPECT_EQ(atlas.Texture().Width(), static_cast<int>(std::lround(1024 * atlas.Resolution())));

    text.Layout();
    EXPECT_EQ(text.LayoutCount(), laid + 1) << "the text's glyphs moved with the atlas";
    const std::uint8_t* after = Centre(coin);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(after[i], coinColour[static_cast<std::size_t>(i)], 8) << i;
    atlas.FitDrawScale(1e9f);
    EXPECT_LE(atlas.Resolution(), 3.0f) << "a huge window does not make a huge atlas";
}

}  // namespace
}  // namespace engine
