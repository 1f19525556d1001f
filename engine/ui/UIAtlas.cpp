#include "engine/ui/UIAtlas.h"

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The layout in atlas units; the atlas has Resolution() pixels per unit, so every part keeps its texture
// coordinates when it is drawn again finer. Font rows first, then two rows of icons, the white patch in a corner.
constexpr int AtlasSize = 1024;
constexpr int FontRows = 640;
constexpr int IconSize = 96;
constexpr int IconTop = 704;
constexpr int IconsPerRow = 10;
constexpr float FontBakeSize = 48.0f;
constexpr float MaxResolution = 3.0f;

// --- Signed distances in pixels (negative inside), for smooth-edged procedural icons

float RoundRect(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    Vector2 q = glm::abs(p - centre) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(Vector2 p, Vector2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

// A five-pointed star, outer radius `r`, inner radius `r * 0.45`; approximated by the distance to its polygon.
float Star(Vector2 p, Vector2 centre, float r) {
    std::array<Vector2, 10> pts;
    for (int i = 0; i < 10; ++i) {
        float a = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
        float rad = (i % 2 == 0) ? r : r * 0.45f;
        pts[static_cast<std::size_t>(i)] = centre + Vector2(std::cos(a), std::sin(a)) * rad;
    }
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = 9; i < 10; j = i++) {
        Vector2 a = pts[j], b = pts[i];
        Vector2 pa = p - a, ba = b - a;
        float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        d = std::min(d, glm::length(pa - ba * h));
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Distance from `p` to the segment a–b.
float Segment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// A convex polygon given counter-clockwise.
float Convex(Vector2 p, std::initializer_list<Vector2> points) {
    std::vector<Vector2> pts(points);
    float outside = -1e9f, edge = 1e9f;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vector2 a = pts[j], b = pts[i], e = glm::normalize(b - a);
        const Vector2 n(e.y, -e.x);  // outward for counter-clockwise points
        outside = std::max(outside, glm::dot(p - a, n));
        edge = std::min(edge, Segment(p, a, b));
    }
    return outside > 0.0f ? edge : outside;
}

// Draws into one icon cell in cell units (0 to IconSize, y up, as the UI is), rasterised at `scale` pixels a unit.
class Cell {
public:
    Cell(Texture2D& t, int ox, int oy, float scale) : _t(t), _ox(ox), _oy(oy), _s(scale) {
        _px = static_cast<int>(std::lround(IconSize * scale));
    }
    void Fill(const std::function<float(Vector2)>& distance, const Vector3& colour, float alpha = 1.0f) {
        for (int y = 0; y < _px; ++y)
            for (int x = 0; x < _px; ++x) {
                const Vector2 p((float(x) + 0.5f) / _s, (float(y) + 0.5f) / _s);
                float a = Coverage(distance(p) * _s) * alpha;
                if (a > 0.0f) Blend(x, y, colour, a);
            }
    }
    // Stamps coverage rows (top-down) centred on `centre` (cell units); the coverage is in pixels.
    void Stamp(const std::vector<std::uint8_t>& cov, int w, int h, Vector2 centre, const Vector3& colour) {
        const int x0 = static_cast<int>(centre.x * _s) - w / 2, yTop = static_cast<int>(centre.y * _s) + h / 2;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int x = x0 + col, y = yTop - row;
                if (x < 0 || y < 0 || x >= _px || y >= _px) continue;
                float a = static_cast<float>(cov[static_cast<std::size_t>(row) * w + col]) / 255.0f;
                if (a > 0.0f) Blend(x, y, colour, a);
            }
    }
    float Scale() const { return _s; }

private:
    void Blend(int x, int y, const Vector3& c, float a) {
        // The cell's row 0 (bottom) is the atlas row with the largest index: a glyph-style layout.
        std::uint8_t* px = _t.At(_ox + x, _oy + (_px - 1 - y));
        const float da = static_cast<float>(px[3]) / 255.0f;
        const float outA = a + da * (1.0f - a);
        for (int i = 0; i < 3; ++i) {
            const float dc = static_cast<float>(px[i]) / 255.0f;
            const float v = outA > 0.0f ? (c[i] * a + dc * da * (1.0f - a)) / outA : 0.0f;
            px[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        px[3] = static_cast<std::uint8_t>(std::clamp(outA, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    Texture2D& _t;
    int _ox, _oy, _px;
    float _s;
};
}  // namespace

namespace {
std::filesystem::path& SharedCacheDirectory() {
    static std::filesystem::path directory;
    return directory;
}

bool& SharedKeepsPixels() {
    static bool keep = true;
    return keep;
}

// Bumped when the file's layout changes.
constexpr char CacheMagic[8] = {'L', 'D', 'A', 'T', 'L', 'A', 'S', '1'};

// A fast 64-bit hash over bytes, eight at a time (the pixels are megabytes; this is about a millisecond).
std::uint64_t Hash(const void* data, std::size_t size, std::uint64_t h = 0x9E3779B97F4A7C15ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Size and change time of a file, or zeros when it cannot be looked at.
std::array<std::int64_t, 3> Stamp(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return {0, 0, 0};
    return {static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// Plain values appended to, and read back from, a byte buffer.
struct Writer {
    std::vector<char> bytes;
    template <typename T>
    void Put(const T& v) {
        const char* p = reinterpret_cast<const char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};
struct Reader {
    const std::vector<char>& bytes;
    std::size_t at = 0;
    template <typename T>
    bool Get(T& v) {
        if (bytes.size() - at < sizeof(T)) return false;
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
};
}  // namespace

UIAtlas& UIAtlas::Shared() {
    static UIAtlas atlas(SharedCacheDirectory(), SharedKeepsPixels());
    return atlas;
}

void UIAtlas::SetCacheDirectory(std::filesystem::path directory) {
    SharedCacheDirectory() = std::move(directory);
}

void UIAtlas::SetKeepsPixels(bool keep) {
    SharedKeepsPixels() = keep;
}

namespace {
std::atomic<bool> g_cacheWritesLater{false};
}  // namespace

void UIAtlas::SetCacheWritesLater(bool later) {
    g_cacheWritesLater = later;
}

void UIAtlas::WritePendingCache() {
    if (_pendingCache && !_texture.Pixels().empty()) WriteCache(_pendingCache->first, _pendingCache->second);
    _pendingCache.reset();
}

UIAtlas::UIAtlas(std::filesystem::path cacheDirectory, bool keepPixels)
    : _cacheDirectory(std::move(cacheDirectory)), _keepPixels(keepPixels), _texture(1, 1) {
    Build();
}

void UIAtlas::EnsurePixels() {
    if (_texture.Pixels().empty()) Build();
}

std::filesystem::path UIAtlas::CacheFile() const {
    if (_cacheDirectory.empty()) return {};
    return _cacheDirectory /
           ("ui-atlas-" + std::to_string(static_cast<int>(std::lround(_resolution * 10.0f))) + ".bin");
}

std::uint64_t UIAtlas::CacheKey(const std::filesystem::path& font) const {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string fontName = font.string();
    std::uint64_t h = Hash(fontName.data(), fontName.size());
    const auto fontStamp = Stamp(font), exeStamp = Stamp(exe);
    h = Hash(fontStamp.data(), sizeof(fontStamp), h);
    h = Hash(exeStamp.data(), sizeof(exeStamp), h);
    const std::array<float, 3> layout{_resolution, FontBakeSize, static_cast<float>(AtlasSize)};
    return Hash(layout.data(), sizeof(layout), h);
}

// The file: a fixed header, the pixels, the glyph table, and a hash of everything before it. The pixels are
// read straight into the texture, so a start holds them once.
namespace {
struct CacheHeader {
    char magic[8];
    std::uint64_t key;
    std::int32_t side;
    std::uint32_t glyphs;
    float bakeSize, ascent, descent, lineGap;
};
}  // namespace

bool UIAtlas::ReadCache(std::uint64_t key) {
    const std::filesystem::path file = CacheFile();
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;  // none yet: nothing to say
    const auto size = static_cast<std::uintmax_t>(std::max<std::streamoff>(0, in.tellg()));
    in.seekg(0);
    auto damaged = [&](const char* why) {
        Log::Warning("The UI atlas cache {} is damaged ({}); drawing the atlas again", file.string(), why);
        return false;
    };
    CacheHeader header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof(header))) return damaged("too short");
    if (std::memcmp(header.magic, CacheMagic, sizeof(CacheMagic)) != 0) return damaged("not an atlas cache");
    if (header.key != key) {
        Log::Info("The UI atlas cache was made from another font or build; drawing the atlas again");
        return false;
    }
    const int side = static_cast<int>(std::lround(AtlasSize * _resolution));
    const std::uintmax_t pixelBytes = static_cast<std::uintmax_t>(side) * static_cast<std::uintmax_t>(side) * 4;
    const std::uintmax_t glyphBytes = std::uintmax_t{header.glyphs} * (sizeof(std::uint32_t) + sizeof(Glyph));
    if (header.side != side || header.glyphs > 0x110000 ||
        size != sizeof(header) + pixelBytes + glyphBytes + sizeof(std::uint64_t))
        return damaged("its sizes are not this atlas's");
    // Straight into the texture.
    std::uint64_t h = Hash(&header, sizeof(header));
    _texture.Resize(side, side);
    if (!in.read(reinterpret_cast<char*>(_texture.Pixels().data()), static_cast<std::streamsize>(pixelBytes)))
        return damaged("cut short");
    h = Hash(_texture.Pixels().data(), _texture.Pixels().size(), h);
    std::vector<char> rest(static_cast<std::size_t>(glyphBytes) + sizeof(std::uint64_t));
    if (!in.read(rest.data(), static_cast<std::streamsize>(rest.size()))) return damaged("cut short");
    std::uint64_t sum = 0;
    std::memcpy(&sum, rest.data() + glyphBytes, sizeof(sum));
    h = Hash(rest.data(), static_cast<std::size_t>(glyphBytes), h);
    if (h != sum) return damaged("its checksum does not match");
    Font::Baked baked{header.bakeSize, header.ascent, header.descent, header.lineGap, {}};
    Reader r{rest};
    for (std::uint32_t i = 0; i < header.glyphs; ++i) {
        std::uint32_t cp = 0;
        Glyph g;
        r.Get(cp);
        r.Get(g);
        baked.glyphs[static_cast<char32_t>(cp)] = g;
    }
    _font.Restore(std::move(baked));
    return true;
}

void UIAtlas::WriteCache(std::uint64_t key, const std::filesystem::path& file) const {
    const Font::Baked baked = _font.Save();
    CacheHeader header{};
    std::memcpy(header.magic, CacheMagic, sizeof(CacheMagic));
    header.key = key;
    header.side = _texture.Width();
    header.glyphs = static_cast<std::uint32_t>(baked.glyphs.size());
    header.bakeSize = baked.bakeSize;
    header.ascent = baked.ascent;
    header.descent = baked.descent;
    header.lineGap = baked.lineGap;
    Writer glyphs;
    for (const auto& [cp, g] : baked.glyphs) {
        glyphs.Put(static_cast<std::uint32_t>(cp));
        glyphs.Put(g);
    }
    const auto& pixels = _texture.Pixels();
    std::uint64_t h = Hash(&header, sizeof(header));
    h = Hash(pixels.data(), pixels.size(), h);
    h = Hash(glyphs.bytes.data(), glyphs.bytes.size(), h);
    // Written aside and renamed, so a run killed half-way leaves the old file or none, never half of one. Not
    // being able to keep it (a read-only or full data directory) costs the next start some time, nothing more,
    // so it is no warning, and nothing of it is left behind.
    std::error_code ec;
    const bool madeDirectory = std::filesystem::create_directories(_cacheDirectory, ec);
    const std::filesystem::path temp = file.string() + ".new";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        out.write(glyphs.bytes.data(), static_cast<std::streamsize>(glyphs.bytes.size()));
        out.write(reinterpret_cast<const char*>(&h), sizeof(h));
        written = static_cast<bool>(out.flush());
    }
    if (written) std::filesystem::rename(temp, file, ec);
    if (!written || ec) {
        Log::Info("The UI atlas cache {} could not be kept; the next start draws the atlas again", file.string());
        std::filesystem::remove(temp, ec);
        if (madeDirectory) std::filesystem::remove(_cacheDirectory, ec);
    }
}

void UIAtlas::FitDrawScale(float pixelsPerUnit) {
    if (!std::isfinite(pixelsPerUnit)) return;
    // Rasterised a third finer than drawn, so the larger texts of a layout are not stretched either; in steps of
    // a half, so a window dragged a little larger does not redraw everything.
    const float wanted = std::min(MaxResolution, std::ceil(pixelsPerUnit * 4.0f / 3.0f * 2.0f) / 2.0f);
    if (wanted <= _resolution) return;
    _resolution = wanted;
    Build();
}

void UIAtlas::Build() {
    // A drawing whose cache waits is kept before its pixels make way for the new one.
    WritePendingCache();
    const auto path = Font::FindSystemFont();
    // Only an atlas that keeps its pixels reads or writes the cache: the places alone are laid out thirty times
    // quicker than a cache's megabytes are read and checked.
    const bool cached = _keepPixels && !_cacheDirectory.empty() && !path.empty();
    const std::uint64_t key = cached ? CacheKey(path) : 0;
    if (cached && ReadCache(key)) {
        _whiteUv = Vector2((AtlasSize - 4.0f) / AtlasSize, (AtlasSize - 4.0f) / AtlasSize);
        LayOutIcons();
        _texture.MarkModified();
        ++_generation;
        return;
    }
    const int side = static_cast<int>(std::lround(AtlasSize * _resolution));
    auto px = [&](int units) { return static_cast<int>(std::lround(float(units) * _resolution)); };
    // A run that draws nothing needs where the glyphs and icons lie, not what they look like: painting the
    // icons and filling megabytes it would let go at once was most of a headless start.
    if (_keepPixels) {
        _texture.Resize(side, side);
        const int white = std::max(2, px(8));
        for (int y = side - white; y < side; ++y)
            for (int x = side - white; x < side; ++x) {
                std::uint8_t* p = _texture.At(x, y);
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    } else {
        _texture.ResizeWithoutPixels(side, side);
    }
    _whiteUv = Vector2((AtlasSize - 4.0f) / AtlasSize, (AtlasSize - 4.0f) / AtlasSize);
    std::string error;
    if (path.empty()) {
        if (_generation == 0)
            Log::Warning("No TrueType font found (set LINENDASH_FONT to a .ttf file); texts will not show");
    } else if (!_font.Load(path, _texture, 0, px(FontRows), &error, FontBakeSize * _resolution)) {
        Log::Warning("The UI font could not be loaded: {}; texts will not show", error);
    }
    LayOutIcons();
    if (_keepPixels) DrawIcons();
    _texture.MarkModified();
    ++_generation;
    // A run that draws nothing (a test, a tool, a benchmark: many a minute, each in a fresh data directory) never
    // gets here with `cached`, so it writes none of megabytes of its own.
    if (cached && _font.Loaded()) {
        if (g_cacheWritesLater)
            _pendingCache.emplace(key, CacheFile());
        else
            WriteCache(key, CacheFile());
    }
}

namespace {
Vector2 IconOrigin(int i) {
    return Vector2(float((i % IconsPerRow) * IconSize), float(IconTop + (i / IconsPerRow) * IconSize));
}
}  // namespace

void UIAtlas::LayOutIcons() {
    const int count = static_cast<int>(Icon::Count);
    const char* names[] = {"money",    "fieldItem1",  "fieldItem2",   "fieldItem3", "fieldItem4", "grade1",
                           "grade2",   "grade3",      "disc",         "hand",       "gear",       "soundOn",
                           "soundOff", "vibrationOn", "vibrationOff", "close",      "roundedBox"};
    static_assert(std::size(names) == static_cast<std::size_t>(Icon::Count));
    _icons.clear();
    for (int i = 0; i < count; ++i) {
        const Vector2 o = IconOrigin(i);
        Sprite s;
        s.name = names[i];
        s.texture = &_texture;
        s.uvMin = Vector2(o.x / AtlasSize, (o.y + IconSize) / AtlasSize);
        s.uvMax = Vector2((o.x + IconSize) / AtlasSize, o.y / AtlasSize);
        s.size = Vector2(float(IconSize));
        _icons.push_back(s);
    }
    _icons[static_cast<std::size_t>(Icon::RoundedBox)].border = Vector4(40.0f);
}

void UIAtlas::DrawIcons() {
    const float r = _resolution;
    auto cellOf = [&](Icon icon) {
        const Vector2 o = IconOrigin(static_cast<int>(icon));
        return Cell(_texture, static_cast<int>(std::lround(o.x * r)), static_cast<int>(std::lround(o.y * r)), r);
    };
    const Vector2 c(IconSize * 0.5f);
    auto glyph = [&](Cell& cell, char32_t cp, float size, Vector2 at, Vector3 colour) {
        std::vector<std::uint8_t> cov;
        int w = 0, h = 0;
        if (_font.Loaded() && _font.RenderGlyph(cp, size * cell.Scale(), cov, w, h)) cell.Stamp(cov, w, h, at, colour);
    };

    // Money: a gold coin with a raised rim and the dollar sign.
    {
        Cell cell = cellOf(Icon::Money);
        cell.Fill([&](Vector2 p) { return Circle(p, c, 44.0f); }, {0.80f, 0.50f, 0.05f});
        cell.Fill([&](Vector2 p) { return Circle(p, c, 38.0f); }, {1.00f, 0.80f, 0.18f});
        cell.Fill([&](Vector2 p) { return Circle(p, c + Vector2(-10, 12), 14.0f); }, {1.0f, 0.95f, 0.65f}, 0.45f);
        glyph(cell, U'$', 62.0f, c, {0.72f, 0.42f, 0.02f});
    }
    // The four linen kinds: folded stacks in their own colours, told apart by colour and stripe.
    const Vector3 linen[4][2] = {{{0.97f, 0.97f, 1.00f}, {0.45f, 0.62f, 0.95f}},
                                 {{0.50f, 0.80f, 1.00f}, {0.95f, 0.98f, 1.00f}},
                                 {{1.00f, 0.62f, 0.75f}, {1.00f, 0.92f, 0.95f}},
                                 {{1.00f, 0.84f, 0.32f}, {0.95f, 0.55f, 0.15f}}};
    for (int k = 0; k < 4; ++k) {
        Cell cell = cellOf(static_cast<Icon>(static_cast<int>(Icon::FieldItem1) + k));
        const Vector3 body = linen[k][0], stripe = linen[k][1];
        const Vector3 edge = body * 0.62f;
        for (int layer = 0; layer < 3; ++layer) {
            const Vector2 centre(c.x + float(layer % 2) * 3.0f - 1.5f, 22.0f + float(layer) * 24.0f);
            cell.Fill([&](Vector2 p) { return RoundRect(p, centre, {40.0f, 13.0f}, 8.0f); }, edge);
            cell.Fill([&](Vector2 p) { return RoundRect(p, centre, {36.5f, 9.5f}, 6.0f); }, body);
            cell.Fill(
                [&](Vector2 p) {
                    return RoundRect(p, centre + Vector2(18.0f, 0.0f), {4.0f, 9.5f}, 1.5f);
                },
                stripe);
        }
    }
    // Player grades 1–3: stars in bronze, silver and gold with the grade's number.
    const Vector3 metal[3][2] = {{{0.62f, 0.36f, 0.16f}, {0.86f, 0.56f, 0.30f}},
                                 {{0.50f, 0.54f, 0.62f}, {0.82f, 0.86f, 0.92f}},
                                 {{0.78f, 0.52f, 0.02f}, {1.00f, 0.82f, 0.16f}}};
    for (int g = 0; g < 3; ++g) {
        Cell cell = cellOf(static_cast<Icon>(static_cast<int>(Icon::Grade1) + g));
        cell.Fill([&](Vector2 p) { return Star(p, c - Vector2(0, 2), 47.0f) - 1.0f; }, metal[g][0]);
        cell.Fill([&](Vector2 p) { return Star(p, c - Vector2(0, 2), 40.0f); }, metal[g][1]);
        glyph(cell, static_cast<char32_t>(U'1' + g), 34.0f, c - Vector2(0, 3), {1.0f, 1.0f, 1.0f});
    }
    {
        Cell cell = cellOf(Icon::Disc);
        cell.Fill([&](Vector2 p) { return Circle(p, c, 47.0f); }, {1.0f, 1.0f, 1.0f});
    }
    // A pointing hand, fingertip at the top centre: the drag hint's finger. Dark rim, then the white glove.
    {
        Cell cell = cellOf(Icon::Hand);
        auto hand = [&](Vector2 p) {
            float d = RoundRect(p, {50.0f, 30.0f}, {21.0f, 20.0f}, 11.0f);       // palm
            d = std::min(d, RoundRect(p, {40.0f, 62.0f}, {8.0f, 26.0f}, 8.0f));  // index finger
            d = std::min(d, RoundRect(p, {55.0f, 47.0f}, {7.0f, 11.0f}, 7.0f));  // folded fingers
            d = std::min(d, RoundRect(p, {68.0f, 42.0f}, {6.5f, 10.0f}, 6.5f));
            d = std::min(d, RoundRect(p, {25.0f, 33.0f}, {6.0f, 13.0f}, 6.0f));  // thumb
            return d;
        };
        cell.Fill([&](Vector2 p) { return hand(p) - 3.5f; }, {0.18f, 0.20f, 0.28f});
        cell.Fill(hand, {1.0f, 1.0f, 1.0f});
        cell.Fill([&](Vector2 p) { return RoundRect(p, {40.0f, 80.0f}, {4.0f, 5.0f}, 4.0f); }, {0.86f, 0.88f, 0.94f});
    }
    // --- The button symbols: white on transparent, for the button's colour to frame them.
    const Vector3 ink{1.0f, 1.0f, 1.0f};
    {
        Cell cell = cellOf(Icon::Gear);
        cell.Fill(
            [&](Vector2 p) {
                const Vector2 q = p - c;
                const float sector = std::numbers::pi_v<float> / 4.0f;
                const float a = std::round(std::atan2(q.y, q.x) / sector) * sector;
                const Vector2 t(q.x * std::cos(a) + q.y * std::sin(a), -q.x * std::sin(a) + q.y * std::cos(a));
                const float body =
                    std::min(Circle(q, {0.0f, 0.0f}, 30.0f), RoundRect(t, {36.0f, 0.0f}, {9.0f, 8.5f}, 3.0f));
                return std::max(body, -Circle(q, {0.0f, 0.0f}, 12.0f));
            },
            ink);
    }
    auto speaker = [&](Vector2 p) {
        return std::min(RoundRect(p, {24.0f, 48.0f}, {8.0f, 10.0f}, 2.0f),
                        Convex(p, {{30.0f, 38.0f}, {50.0f, 20.0f}, {50.0f, 76.0f}, {30.0f, 58.0f}}) - 1.5f);
    };
    auto arc = [&](Vector2 p, float radius) {
        const Vector2 q = p - Vector2(50.0f, 48.0f);
        const float limit = 0.8f, a = std::atan2(q.y, q.x);
        if (std::fabs(a) <= limit) return std::fabs(glm::length(q) - radius) - 3.5f;
        const Vector2 end(radius * std::cos(limit), radius * std::sin(limit) * (a > 0.0f ? 1.0f : -1.0f));
        return glm::length(q - end) - 3.5f;
    };
    {
        Cell cell = cellOf(Icon::SoundOn);
        cell.Fill([&](Vector2 p) { return std::min({speaker(p), arc(p, 17.0f), arc(p, 30.0f)}); }, ink);
    }
    auto cross = [&](Vector2 p, Vector2 centre, float half, float width) {
        return std::min(Segment(p, centre - Vector2(half), centre + Vector2(half)),
                        Segment(p, centre + Vector2(-half, half), centre + Vector2(half, -half))) -
               width;
    };
    {
        Cell cell = cellOf(Icon::SoundOff);
        cell.Fill([&](Vector2 p) { return std::min(speaker(p), cross(p, {70.0f, 48.0f}, 11.0f, 4.0f)); }, ink);
    }
    auto phone = [&](Vector2 p) {
        return std::min(std::fabs(RoundRect(p, c, {13.0f, 25.0f}, 6.0f)) - 3.5f, Circle(p, c - Vector2(0, 17), 3.0f));
    };
    auto buzz = [&](Vector2 p, float x, float side) {
        float d = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const float y0 = 30.0f + float(i) * 9.0f;
            const Vector2 a(x + (i % 2 == 0 ? 0.0f : 6.0f * side), y0),
                b(x + (i % 2 == 0 ? 6.0f * side : 0.0f), y0 + 9.0f);
            d = std::min(d, Segment(p, a, b));
        }
        return d - 2.8f;
    };
    {
        Cell cell = cellOf(Icon::VibrationOn);
        cell.Fill([&](Vector2 p) { return std::min({phone(p), buzz(p, 24.0f, -1.0f), buzz(p, 72.0f, 1.0f)}); }, ink);
    }
    {
        Cell cell = cellOf(Icon::VibrationOff);
        cell.Fill(
            [&](Vector2 p) {
                return std::min(phone(p), Segment(p, {22.0f, 18.0f}, {74.0f, 78.0f}) - 4.0f);
            },
            ink);
    }
    {
        Cell cell = cellOf(Icon::Close);
        cell.Fill([&](Vector2 p) { return cross(p, c, 22.0f, 7.0f); }, ink);
    }
    {
        // Corners of radius 30 in a 96 cell with a texel of margin, so the stretched middle is solid.
        Cell cell = cellOf(Icon::RoundedBox);
        cell.Fill([&](Vector2 p) { return RoundRect(p, c, {47.0f, 47.0f}, 30.0f); }, ink);
    }
}

}  // namespace engine
