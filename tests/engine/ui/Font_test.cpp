// A font loaded into an atlas without pixels (a run that draws nothing) must lay text out exactly as the painted
// one: every glyph's quad, texture place and advance, and the line metrics.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "support/AudioFixtures.h"

namespace engine {
namespace {

TEST(FontTest, AnAtlasWithoutPixelsGetsEveryGlyphWhereThePaintedOneHasIt) {
    const auto path = Font::FindSystemFont();
    if (path.empty()) GTEST_SKIP() << "no font here";
    struct Case {
        int side, top, rows;
        float bakeSize;
    };
    // The shared atlas's first and a finer resolution, and glyphs that start below a band of other pixels.
    const Case cases[] = {{1536, 0, 960, 72.0f}, {1024, 0, 640, 48.0f}, {1024, 100, 640, 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bakeSize);
        Texture2D painted(c.side, c.side), bare(c.side, c.side);
        bare.ResizeWithoutPixels(c.side, c.side);
        Font a, b;
        std::string error;
        ASSERT_TRUE(a.Load(path, painted, c.top, c.rows, &error, c.bakeSize)) << error;
        ASSERT_TRUE(b.Load(path, bare, c.top, c.rows, &error, c.bakeSize)) << error;
        EXPECT_TRUE(bare.Pixels().empty());
        const Font::Baked fromPainted = a.Save(), fromBare = b.Save();
        EXPECT_EQ(fromPainted.ascent, fromBare.ascent);
        EXPECT_EQ(fromPainted.descent, fromBare.descent);
        EXPECT_EQ(fromPainted.lineGap, fromBare.lineGap);
        ASSERT_EQ(fromPainted.glyphs.size(), fromBare.glyphs.size());
        ASSERT_GT(fromPainted.glyphs.size(), 190u);
        for (const auto& [cp, g] : fromPainted.glyphs) {
            SCOPED_TRACE(static_cast<unsigned>(cp));
            auto it = fromBare.glyphs.find(cp);
            ASSERT_NE(it, fromBare.glyphs.end());
            EXPECT_EQ(g.min, it->second.min);
            EXPECT_EQ(g.max, it->second.max);
            EXPECT_EQ(g.uvMin, it->second.uvMin);
            EXPECT_EQ(g.uvMax, it->second.uvMax);
            EXPECT_EQ(g.advance, it->second.advance);
        }
        // The painted atlas really holds the glyphs the places point at.
        const Glyph* w = a.Find(U'W');
        ASSERT_NE(w, nullptr);
        const int row = static_cast<int>((w->uvMin.y + w->uvMax.y) * 0.5f * float(c.side));
        int covered = 0;
        for (int x = static_cast<int>(w->uvMin.x * float(c.side)); x < static_cast<int>(w->uvMax.x * float(c.side));
             ++x)
            covered += painted.At(x, row)[3] > 0;
        EXPECT_GT(covered, 0);
    }
}

TEST(FontTest, GlyphsThatDoNotFitFailTheSameWithOrWithoutPixels) {
    const auto path = Font::FindSystemFont();
    if (path.empty()) GTEST_SKIP() << "no font here";
    Texture2D painted(256, 256), bare(256, 256);
    bare.ResizeWithoutPixels(256, 256);
    Font a, b;
    std::string ea, eb;
    EXPECT_FALSE(a.Load(path, painted, 0, 64, &ea, 48.0f));
    EXPECT_FALSE(b.Load(path, bare, 0, 64, &eb, 48.0f));
    EXPECT_EQ(ea, eb);
    EXPECT_NE(ea.find("do not fit"), std::string::npos) << ea;
    EXPECT_FALSE(a.Loaded());
    EXPECT_FALSE(b.Loaded());
}

// A file that is missing, no font or a font cut short says so, for an atlas with pixels or without, and is never
// read past its end.
TEST(FontTest, AFileThatIsNoFontSaysWhatIsWrongWithOrWithoutPixels) {
    testing_support::ScratchDir dir("linendash-font");
    std::ofstream(dir.Path() / "empty.ttf");
    std::ofstream(dir.Path() / "text.ttf") << "this is not a font, only some words in a file";
    std::ofstream(dir.Path() / "collection.ttf") << "ttcf" << std::string(4, '\0') << std::string(8, '\x7f');
    // A real font cut short: its table directory points past the end.
    std::string head = "\0\1\0\0";
    if (const auto real = Font::FindSystemFont(); !real.empty()) {
        std::ifstream in(real, std::ios::binary);
        head.assign(2000, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
    }
    std::ofstream(dir.Path() / "cut.ttf", std::ios::binary) << head;
    const struct {
        const char* file;
        const char* says;
    } cases[] = {{"missing.ttf", "cannot read"},
                 {"empty.ttf", "not a TrueType font"},
                 {"text.ttf", "not a TrueType font"},
                 {"collection.ttf", "not a TrueType font"},
                 {"cut.ttf", "not a TrueType font"}};
    for (const auto& c : cases)
        for (bool pixels : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (pixels ? " painted" : " bare"));
            Texture2D atlas(256, 256);
            if (!pixels) atlas.ResizeWithoutPixels(256, 256);
            Font font;
            std::string error;
            EXPECT_FALSE(font.Load(dir.Path() / c.file, atlas, 0, 256, &error));
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_NE(error.find(c.file), std::string::npos) << error;
            EXPECT_FALSE(font.Loaded());
        }
}

}  // namespace
}  // namespace engine
