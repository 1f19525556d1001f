#include "engine/ui/Font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/render/Texture2D.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine {

std::filesystem::path Font::FindSystemFont() {
    std::error_code ec;
    if (const char* env = std::getenv("LINENDASH_FONT"); env && *env && std::filesystem::exists(env, ec)) return env;
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"})
        if (std::filesystem::exists(p, ec)) return p;
    return {};
}

bool Font::Load(const std::filesystem::path& path, Texture2D& atlas, int top, int height, std::string* error,
                float bakeSize) {
    _loaded = false;
    _bakeSize = bakeSize;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the font " + path.string();
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.size() < 12 || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        if (error) *error = path.string() + " is not a TrueType font";
        return false;
    }
    const int width = atlas.Width();
    height = std::min(height, atlas.Height() - top);
    std::vector<unsigned char> coverage(static_cast<std::size_t>(width) * height, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), width, height, 0, 2, nullptr)) {
        if (error) *error = "the font atlas could not be prepared";
        return false;
    }
    // Linear filtering of one sample per pixel is sharp enough for the sizes the HUD uses.
    stbtt_PackSetOversampling(&pack, 1, 1);
    // Latin text, the yen and other signs of Latin-1, and a few typographic extras.
    struct Range {
        int first, count;
    };
    const Range ranges[] = {{32, 95}, {160, 96}, {0x2026, 1}, {0x2013, 2}, {0x2190, 4}, {0x2605, 2}};
    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> packRanges;
    packed.reserve(std::size(ranges));
    for (const Range& r : ranges) {
        packed.emplace_back(static_cast<std::size_t>(r.count));
        stbtt_pack_range pr{};
        pr.font_size = _bakeSize;
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.back().data();
        packRanges.push_back(pr);
    }
    const int ok = stbtt_PackFontRanges(&pack, data.data(), 0, packRanges.data(), static_cast<int>(packRanges.size()));
    stbtt_PackEnd(&pack);
    if (!ok) {
        if (error) *error = "the font's glyphs do not fit the atlas";
        return false;
    }
    // An atlas without pixels (a run that draws nothing) takes the glyphs' places only.
    if (!atlas.Pixels().empty())
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* px = atlas.At(x, top + y);
                px[0] = px[1] = px[2] = 255;
                px[3] = coverage[static_cast<std::size_t>(y) * width + x];
            }
    atlas.MarkModified();

    const float scale = stbtt_ScaleForPixelHeight(&info, _bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    _ascent = static_cast<float>(ascent) * scale;
    _descent = static_cast<float>(descent) * scale;
    _lineGap = static_cast<float>(gap) * scale;
    _glyphs.clear();
    const float aw = static_cast<float>(atlas.Width()), ah = static_cast<float>(atlas.Height());
    for (std::size_t r = 0; r < std::size(ranges); ++r)
        for (int i = 0; i < ranges[r].count; ++i) {
            const char32_t cp = static_cast<char32_t>(ranges[r].first + i);
            if (cp != U' ' && cp != 0xA0 && !stbtt_FindGlyphIndex(&info, static_cast<int>(cp))) continue;
            float px = 0.0f, py = 0.0f;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed[r].data(), width, height, i, &px, &py, &q, 0);
            Glyph g;
            // stb lays glyphs out y-down from the baseline; the UI is y-up.
            g.min = Vector2(q.x0, -q.y1);
            g.max = Vector2(q.x1, -q.y0);
            // Atlas rows: the coverage starts at row `top`, and a glyph's top row has the smaller v.
            const float t0 = (q.t0 * static_cast<float>(height) + static_cast<float>(top)) / ah;
            const float t1 = (q.t1 * static_cast<float>(height) + static_cast<float>(top)) / ah;
            g.uvMin = Vector2(q.s0 * static_cast<float>(width) / aw, t1);
            g.uvMax = Vector2(q.s1 * static_cast<float>(width) / aw, t0);
            g.advance = packed[r][static_cast<std::size_t>(i)].xadvance;
            _glyphs[cp] = g;
        }
    _data = std::move(data);
    _loaded = true;
    return true;
}

bool Font::RenderGlyph(char32_t codepoint, float pixelHeight, std::vector<std::uint8_t>& coverage, int& width,
                       int& height) const {
    if (!_loaded || _data.empty()) return false;
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, _data.data(), stbtt_GetFontOffsetForIndex(_data.data(), 0))) return false;
    if (!stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint))) return false;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int xoff = 0, yoff = 0;
    unsigned char* bitmap =
        stbtt_GetCodepointBitmap(&info, scale, scale, static_cast<int>(codepoint), &width, &height, &xoff, &yoff);
    if (!bitmap) return false;
    coverage.assign(bitmap, bitmap + static_cast<std::size_t>(width) * height);
    stbtt_FreeBitmap(bitmap, nullptr);
    return true;
}

void Font::Restore(Baked baked) {
    _data.clear();
    _bakeSize = baked.bakeSize;
    _ascent = baked.ascent;
    _descent = baked.descent;
    _lineGap = baked.lineGap;
    _glyphs = std::move(baked.glyphs);
    _loaded = !_glyphs.empty();
}

const Glyph* Font::Find(char32_t codepoint) const {
    if (!_loaded) return nullptr;
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return &it->second;
    if (auto it = _glyphs.find(U'?'); it != _glyphs.end()) return &it->second;
    return nullptr;
}

}  // namespace engine
