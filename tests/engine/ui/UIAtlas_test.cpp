// A UI drawn larger than the atlas was rasterised for gets a finer atlas: texts lay themselves out again with
// the new glyphs, and sprites copied before (into images, balloons) still point at their icons.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "support/AudioFixtures.h"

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

namespace engine {
namespace {

// The atlas a start drew is read back by the next one exactly as drawn: the same pixels, glyphs and icons. A
// cache cut short or with a byte changed is drawn again with a line that says so, and written again whole. An
// atlas for a run that draws nothing has the same places without the pixels, and never reads the cache.
TEST(UIAtlasTest, ACachedAtlasIsTheDrawnOneAndADamagedCacheIsDrawnAgain) {
    if (Font::FindSystemFont().empty()) GTEST_SKIP() << "no font here: nothing is cached without one";
    testing_support::ScratchDir dir("linendash-atlas");
    const std::filesystem::path cacheDir = dir.Path() / "cache";
    const UIAtlas drawn(cacheDir);
    const std::filesystem::path file = drawn.CacheFile();
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::uintmax_t size = std::filesystem::file_size(file);

    auto expectSame = [&](const UIAtlas& atlas, bool pixels = true) {
        EXPECT_EQ(atlas.Texture().Width(), drawn.Texture().Width());
        EXPECT_EQ(atlas.Texture().Height(), drawn.Texture().Height());
        if (pixels)
            EXPECT_TRUE(atlas.Texture().Pixels() == drawn.Texture().Pixels());
        else
            EXPECT_TRUE(atlas.Texture().Pixels().empty());
        EXPECT_EQ(atlas.GetFont().Ascent(), drawn.GetFont().Ascent());
        EXPECT_EQ(atlas.GetFont().Descent(), drawn.GetFont().Descent());
        EXPECT_EQ(atlas.GetFont().LineGap(), drawn.GetFont().LineGap());
        for (char32_t cp : {U'A', U'g', U'$', U'7', U'?'}) {
            const Glyph* a = atlas.GetFont().Find(cp);
            const Glyph* b = drawn.GetFont().Find(cp);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(a->uvMin, b->uvMin);
            EXPECT_EQ(a->uvMax, b->uvMax);
            EXPECT_EQ(a->min, b->min);
            EXPECT_EQ(a->max, b->max);
            EXPECT_EQ(a->advance, b->advance);
        }
        for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
            const Sprite& a = atlas.GetIcon(static_cast<Icon>(i));
            const Sprite& b = drawn.GetIcon(static_cast<Icon>(i));
            EXPECT_EQ(a.uvMin, b.uvMin);
            EXPECT_EQ(a.border, b.border);
            EXPECT_EQ(a.name, b.name);
        }
    };
    {
        LogCapture log;
        const UIAtlas read(cacheDir);
        expectSame(read);
        EXPECT_FALSE(log.Contains("atlas")) << "a sound cache is read without a word";
        expectSame(UIAtlas(cacheDir, false), false);
        testing_support::ScratchDir other("linendash-atlas-bare");
        const UIAtlas bare(other.Path(), false);  // never painted
        expectSame(bare, false);
        EXPECT_FALSE(std::filesystem::exists(bare.CacheFile())) << "a run that draws nothing writes no cache";
    }

    struct Damage {
        const char* name;
        void (*apply)(const std::filesystem::path&);
    };
    const Damage damages[] = {
        {"cut short",
         [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
        {"one byte changed",
         [](const std::filesystem::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(40);
             io.put('\x7f');
         }},
        {"empty", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        d.apply(file);
        {
            LogCapture log;
            expectSame(UIAtlas(cacheDir, false), false);
            EXPECT_FALSE(log.Contains("atlas")) << "an atlas without pixels never reads the cache";
        }
        LogCapture log;
        const UIAtlas again(cacheDir);
        expectSame(again);
        EXPECT_TRUE(log.Contains("damaged"));
        EXPECT_EQ(std::filesystem::file_size(file), size) << "written again whole";
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A window's start keeps the drawn atlas only once its first frame is shown: until asked, nothing is written;
// asked, the same cache is written as at once; a drawing made meanwhile keeps the one before it first.
TEST(UIAtlasTest, ACacheLeftForLaterIsWrittenWhenAsked) {
    if (Font::FindSystemFont().empty()) GTEST_SKIP() << "no font here: nothing is cached without one";
    testing_support::ScratchDir dir("linendash-atlas");
    const std::filesystem::path atOnce = dir.Path() / "at-once", later = dir.Path() / "later";
    const UIAtlas reference(atOnce);
    UIAtlas::SetCacheWritesLater(true);
    struct AtOnceAgain {
        ~AtOnceAgain() { UIAtlas::SetCacheWritesLater(false); }
    } atOnceAgain;
    UIAtlas atlas(later);
    EXPECT_FALSE(std::filesystem::exists(atlas.CacheFile()));
    atlas.WritePendingCache();
    ASSERT_TRUE(std::filesystem::exists(atlas.CacheFile()));
    EXPECT_EQ(std::filesystem::file_size(atlas.CacheFile()), std::filesystem::file_size(reference.CacheFile()));
    {
        const UIAtlas read(later);
        EXPECT_EQ(read.Texture().Pixels(), reference.Texture().Pixels());
    }

    // Drawn finer before the first is kept: the first is written then, the finer one when asked.
    std::filesystem::remove_all(later);
    UIAtlas again(later);
    const std::filesystem::path first = again.CacheFile();
    again.FitDrawScale(again.Resolution() * 2.0f);
    ASSERT_NE(again.CacheFile(), first);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(again.CacheFile()));
    again.WritePendingCache();
    EXPECT_TRUE(std::filesystem::exists(again.CacheFile()));
}

}  // namespace
}  // namespace engine
