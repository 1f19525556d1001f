// Text layout: the inline tags, alignment, wrapping and relayout only on change.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"

namespace {

using namespace engine;

// Feeds strings to one label and inspects the pieces its layout produces, glyphs and sprites
// apart. The label is a 600 × 200 box with a font size of 40, and piece coordinates are relative
// to the box centre. Tests change the text or a setting, then ask for the layout, which brings
// itself up to date at that point. Without a loaded font the setup skips before the label exists,
// so the test bodies never run with a null text.
struct TextTest : ::testing::Test {
    Engine engine;
    Text* text = nullptr;
    void SetUp() override {
        if (!UIAtlas::Shared().GetFont().Loaded()) GTEST_SKIP() << "no TrueType font on this machine";
        GameObject& canvas = engine.GetScene().CreateGameObject("Canvas");
        EnsureRect(canvas);
        canvas.AddComponent<Canvas>().ForceScreenSize({1000, 1000});
        GameObject& label = engine.GetScene().CreateGameObject("Label", &canvas.transform);
        EnsureRect(label).sizeDelta = Vector2(600, 200);
        text = &label.AddComponent<Text>();
        text->fontSize = 40.0f;
    }
    // Asks for the current layout and returns copies of the matching pieces, in layout order.
    // Because they are copies, a test can keep one result while it changes the label and lays it
    // out again.
    std::vector<Text::Piece> Glyphs(bool sprites) const {
        std::vector<Text::Piece> out;
        for (const auto& p : text->Layout())
            if (p.isSprite == sprites) out.push_back(p);
        return out;
    }
};

// The tags themselves yield no pieces, so three letters give three glyphs. The last H has the
// tighter tolerance because the closing tag must restore the full size exactly, while the halved
// glyph may be slightly off.
TEST_F(TextTest, SizeTagScalesTheGlyphsAfterIt) {
    text->SetText("H<size=50%>H</size>H");
    auto g = Glyphs(false);
    ASSERT_EQ(g.size(), 3u);
    const float full = g[0].max.y - g[0].min.y, half = g[1].max.y - g[1].min.y;
    EXPECT_NEAR(half / full, 0.5f, 0.02f);
    EXPECT_NEAR(g[2].max.y - g[2].min.y, full, 1e-3f);
    // All three stand on the same baseline.
    EXPECT_NEAR(g[1].min.y, g[0].min.y, 1.0f);
}

TEST_F(TextTest, SpriteTagPlacesTheIconInTheLine) {
    text->SetText("<sprite=0>+50");
    auto sprites = Glyphs(true);
    auto glyphs = Glyphs(false);
    ASSERT_EQ(sprites.size(), 1u);
    ASSERT_EQ(glyphs.size(), 3u);
    const Sprite& money = UIAtlas::Shared().GetIcon(Icon::Money);
    EXPECT_EQ(sprites[0].uvMin, money.uvMin);
    EXPECT_LT(sprites[0].max.x, glyphs[0].min.x + 1.0f);  // the icon comes first
    // The icon is as high as the font size, 40 units.
    EXPECT_NEAR(sprites[0].max.y - sprites[0].min.y, 40.0f, 1e-3f);
}

// A tag that cannot be used is laid out character by character, so the expected counts are simply
// the visible characters: the broken size tag has 11, plus the x makes 12. An out-of-range sprite
// number such as 99 is still a valid tag and yields neither glyphs nor a sprite.
TEST_F(TextTest, MalformedOrUnknownTagsShowAsWritten) {
    struct Case {
        const char* text;
        std::size_t glyphs, sprites;
    };
    const Case cases[] = {
        {"<b>x", 4, 0},                                   // not a tag we know
        {"<size=abc%>x", 12, 0},                          // not a number
        {"<sprite=-1>", 11, 0},  {"<sprite=99>x", 1, 0},  // a sprite the set lacks takes its place but draws nothing
        {"a<size=50%", 10, 0},                            // never closed
        {"1 < 2", 3, 0},                                  // spaces lay out no glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text->SetText(c.text);
        EXPECT_EQ(Glyphs(false).size(), c.glyphs);
        EXPECT_EQ(Glyphs(true).size(), c.sprites);
    }
    // With rich text off even a well-formed tag is plain text: ten characters, no icon.
    text->richText = false;
    text->SetText("<sprite=0>");
    EXPECT_EQ(Glyphs(true).size(), 0u);
    EXPECT_EQ(Glyphs(false).size(), 10u);
}

TEST_F(TextTest, AlignmentAndWrapping) {
    text->SetText("MM");
    text->alignment = TextAlignment::UpperLeft;
    auto left = Glyphs(false);
    text->alignment = TextAlignment::LowerRight;
    auto right = Glyphs(false);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    // The box runs from -300 to 300. The slack of 6 leaves room for the blank space a font puts
    // beside its letters.
    EXPECT_NEAR(left[0].min.x, -300.0f, 6.0f);
    EXPECT_NEAR(right[1].max.x, 300.0f, 6.0f);
    EXPECT_GT(left[0].min.y, 50.0f);    // near the top of a 200-high box centred on 0
    EXPECT_LT(right[0].min.y, -50.0f);  // near the bottom

    text->alignment = TextAlignment::UpperLeft;
    text->wordWrap = true;
    text->SetText("wrap these words onto more than one line please");
    EXPECT_GT(text->PreferredSize().y, 79.0f);  // two lines or more
    for (const auto& p : text->Layout()) EXPECT_LE(p.max.x, 300.5f);
}

TEST_F(TextTest, SettingTheSameTextDoesNotLayItOutAgain) {
    text->SetText("1,500");
    text->Layout();
    // Read after a first layout, so the pass for the initial text is already counted. From here an
    // equal string must add nothing, and a string of the same length with one digit changed must
    // add exactly one.
    const int count = text->LayoutCount();
    text->SetText("1,500");
    text->Layout();
    EXPECT_EQ(text->LayoutCount(), count);
    text->SetText("1,501");
    text->Layout();
    EXPECT_EQ(text->LayoutCount(), count + 1);
}

}  // namespace
