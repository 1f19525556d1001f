#include "engine/ui/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/render/Texture2D.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine {

namespace {

// Latin text, the yen and other signs of Latin-1, and a few typographic extras.
struct Range {
    int first, count;
};
constexpr Range Ranges[] = {{32, 95}, {160, 96}, {0x2026, 1}, {0x2013, 2}, {0x2190, 4}, {0x2605, 2}};

// The font file's bytes. Only painting glyphs needs them kept; laying glyphs out reads a few tables (their boxes
// and advances), so for that the file is mapped, and only the pages read are touched, not all of its 700 kB.
class FontFile {
public:
    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() {
        if (_map) munmap(_map, _size);
    }

    bool Open(const std::filesystem::path& path, bool keep) {
        if (!keep) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return false;
            struct stat st {};
            void* map = MAP_FAILED;
            if (fstat(fd, &st) == 0 && st.st_size > 0)
                map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (map != MAP_FAILED) {
                _map = map;
                _size = static_cast<std::size_t>(st.st_size);
                return true;
            }
        }
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return false;
        const std::streamoff size = in.tellg();
        if (size < 0) return false;
        _bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(_bytes.data()), size));
    }
    const unsigned char* Data() const { return _map ? static_cast<const unsigned char*>(_map) : _bytes.data(); }
    std::size_t Size() const { return _map ? _size : _bytes.size(); }
    // The bytes read whole, for keeping (empty when mapped).
    std::vector<unsigned char> Take() { return std::move(_bytes); }

private:
    std::vector<unsigned char> _bytes;
    void* _map = nullptr;
    std::size_t _size = 0;
};

// stb_truetype trusts the file: a table directory pointing past the end is read past the end (and a file that is
// no font at all gives it a negative start). The directory is checked first, so such a file is refused instead.
bool TablesInside(const unsigned char* data, std::size_t size, int& start) {
    auto be = [&](std::size_t at, int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | data[at + static_cast<std::size_t>(i)];
        return v;
    };
    if (size < 16) return false;  // what finding the first font reads, of a collection too
    start = stbtt_GetFontOffsetForIndex(data, 0);
    if (start < 0 || static_cast<std::size_t>(start) + 12 > size) return false;
    const std::size_t directory = static_cast<std::size_t>(start) + 12;
    const std::size_t tables = be(static_cast<std::size_t>(start) + 4, 2);
    if (directory + tables * 16 > size) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t entry = directory + t * 16;
        if (be(entry + 8, 4) + be(entry + 12, 4) > size) return false;
    }
    return true;
}

// stbtt_PackFontRanges, with the glyphs left unpainted when `paint` is false. Their places and metrics are worked
// out as stb's RenderIntoRects does at one sample per pixel, so text is laid out the same with or without pixels.
int PackRanges(stbtt_pack_context& pack, const stbtt_fontinfo& info, std::vector<stbtt_pack_range>& ranges,
               bool paint) {
    int n = 0;
    for (const stbtt_pack_range& r : ranges) {
        for (int j = 0; j < r.num_chars; ++j) {
            stbtt_packedchar& c = r.chardata_for_range[j];
            c.x0 = c.y0 = c.x1 = c.y1 = 0;
        }
        n += r.num_chars;
    }
    std::vector<stbrp_rect> rects(static_cast<std::size_t>(n));
    const int count = static_cast<int>(ranges.size());
    n = stbtt_PackFontRangesGatherRects(&pack, &info, ranges.data(), count, rects.data());
    stbtt_PackFontRangesPackRects(&pack, rects.data(), n);
    if (paint) return stbtt_PackFontRangesRenderIntoRects(&pack, &info, ranges.data(), count, rects.data());
    if (pack.h_oversample != 1 || pack.v_oversample != 1) return 0;  // the places below assume one sample
    int ok = 1, missing = -1;
    std::size_t k = 0;
    for (stbtt_pack_range& range : ranges) {
        const float scale = stbtt_ScaleForPixelHeight(&info, range.font_size);
        for (int j = 0; j < range.num_chars; ++j, ++k) {
            stbrp_rect& r = rects[k];
            if (r.was_packed && r.w != 0 && r.h != 0) {
                stbtt_packedchar& c = range.chardata_for_range[j];
                const int glyph = stbtt_FindGlyphIndex(&info, range.first_unicode_codepoint_in_range + j);
                const auto pad = static_cast<stbrp_coord>(pack.padding);
                r.x = static_cast<stbrp_coord>(r.x + pad);
                r.y = static_cast<stbrp_coord>(r.y + pad);
                r.w = static_cast<stbrp_coord>(r.w - pad);
                r.h = static_cast<stbrp_coord>(r.h - pad);
                int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
                stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
                c.x0 = static_cast<stbtt_int16>(r.x);
                c.y0 = static_cast<stbtt_int16>(r.y);
                c.x1 = static_cast<stbtt_int16>(r.x + r.w);
                c.y1 = static_cast<stbtt_int16>(r.y + r.h);
                c.xadvance = scale * static_cast<float>(advance);
                c.xoff = static_cast<float>(x0);
                c.yoff = static_cast<float>(y0);
                c.xoff2 = static_cast<float>(x0 + r.w);
                c.yoff2 = static_cast<float>(y0 + r.h);
                if (glyph == 0) missing = j;
            } else if (pack.skip_missing) {
                ok = 0;
            } else if (r.was_packed && r.w == 0 && r.h == 0 && missing >= 0) {
                range.chardata_for_range[j] = range.chardata_for_range[missing];
            } else {
                ok = 0;
            }
        }
    }
    return ok;
}

}  // namespace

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
    // An atlas without pixels (a run that draws nothing) takes the glyphs' places only: packed the same, never
    // rasterised.
    const bool paint = !atlas.Pixels().empty();
    FontFile file;
    if (!file.Open(path, paint)) {
        if (error) *error = "cannot read the font " + path.string();
        return false;
    }
    const unsigned char* data = file.Data();
    stbtt_fontinfo info;
    int start = 0;
    if (!TablesInside(data, file.Size(), start) || !stbtt_InitFont(&info, data, start)) {
        if (error) *error = path.string() + " is not a TrueType font";
        return false;
    }
    const int width = atlas.Width();
    height = std::min(height, atlas.Height() - top);
    std::vector<unsigned char> coverage(paint ? static_cast<std::size_t>(width) * height : 0, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, paint ? coverage.data() : nullptr, width, height, 0, 2, nullptr)) {
        if (error) *error = "the font atlas could not be prepared";
        return false;
    }
    // Linear filtering of one sample per pixel is sharp enough for the sizes the HUD uses.
    stbtt_PackSetOversampling(&pack, 1, 1);
    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> packRanges;
    packed.reserve(std::size(Ranges));
    for (const Range& r : Ranges) {
        packed.emplace_back(static_cast<std::size_t>(r.count));
        stbtt_pack_range pr{};
        pr.font_size = _bakeSize;
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.back().data();
        packRanges.push_back(pr);
    }
    const int ok = PackRanges(pack, info, packRanges, paint);
    stbtt_PackEnd(&pack);
    if (!ok) {
        if (error) *error = "the font's glyphs do not fit the atlas";
        return false;
    }
    if (paint)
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
    for (std::size_t r = 0; r < std::size(Ranges); ++r)
        for (int i = 0; i < Ranges[r].count; ++i) {
            const char32_t cp = static_cast<char32_t>(Ranges[r].first + i);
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
    // Kept for painting further glyphs (the icons' symbols); an atlas without pixels paints none and keeps nothing.
    _data = file.Take();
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
