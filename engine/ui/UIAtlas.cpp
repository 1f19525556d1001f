#include "engine/ui/UIAtlas.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int AtlasSize = 1024;
constexpr int FontRows = 640;
constexpr int IconSize = 96;
constexpr int IconTop = 704;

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

// Draws into one icon cell; y grows upwards inside the cell (as the UI does).
class Cell {
public:
    Cell(Texture2D& t, int ox, int oy) : _t(t), _ox(ox), _oy(oy) {}
    void Fill(const std::function<float(Vector2)>& distance, const Vector3& colour, float alpha = 1.0f) {
        for (int y = 0; y < IconSize; ++y)
            for (int x = 0; x < IconSize; ++x) {
                float a = Coverage(distance(Vector2(float(x) + 0.5f, float(y) + 0.5f))) * alpha;
                if (a > 0.0f) Blend(x, y, colour, a);
            }
    }
    // Stamps coverage rows (top-down) centred on `centre`.
    void Stamp(const std::vector<std::uint8_t>& cov, int w, int h, Vector2 centre, const Vector3& colour) {
        const int x0 = static_cast<int>(centre.x) - w / 2, yTop = static_cast<int>(centre.y) + h / 2;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int x = x0 + col, y = yTop - row;
                if (x < 0 || y < 0 || x >= IconSize || y >= IconSize) continue;
                float a = static_cast<float>(cov[static_cast<std::size_t>(row) * w + col]) / 255.0f;
                if (a > 0.0f) Blend(x, y, colour, a);
            }
    }

private:
    void Blend(int x, int y, const Vector3& c, float a) {
        // The cell's row 0 (bottom) is the atlas row with the largest index: a glyph-style layout.
        std::uint8_t* px = _t.At(_ox + x, _oy + (IconSize - 1 - y));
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
    int _ox, _oy;
};
}  // namespace

UIAtlas& UIAtlas::Shared() {
    static UIAtlas atlas;
    return atlas;
}

UIAtlas::UIAtlas() : _texture(AtlasSize, AtlasSize) {
    for (int y = AtlasSize - 8; y < AtlasSize; ++y)
        for (int x = AtlasSize - 8; x < AtlasSize; ++x) {
            std::uint8_t* px = _texture.At(x, y);
            px[0] = px[1] = px[2] = px[3] = 255;
        }
    _whiteUv = Vector2((AtlasSize - 4.0f) / AtlasSize, (AtlasSize - 4.0f) / AtlasSize);
    const auto path = Font::FindSystemFont();
    std::string error;
    if (path.empty())
        Log::Warning("No TrueType font found (set LINENDASH_FONT to a .ttf file); texts will not show");
    else if (!_font.Load(path, _texture, 0, FontRows, &error))
        Log::Warning("The UI font could not be loaded: {}; texts will not show", error);
    DrawIcons();
    _texture.MarkModified();
}

void UIAtlas::DrawIcons() {
    const int count = static_cast<int>(Icon::Count);
    const char* names[] = {"money",  "fieldItem1", "fieldItem2", "fieldItem3", "fieldItem4",
                           "grade1", "grade2",     "grade3",     "disc",       "hand"};
    _icons.clear();
    for (int i = 0; i < count; ++i) {
        const int ox = i * IconSize, oy = IconTop;
        Sprite s;
        s.name = names[i];
        s.texture = &_texture;
        s.uvMin = Vector2(float(ox) / AtlasSize, float(oy + IconSize) / AtlasSize);
        s.uvMax = Vector2(float(ox + IconSize) / AtlasSize, float(oy) / AtlasSize);
        s.size = Vector2(float(IconSize));
        _icons.push_back(s);
    }
    const Vector2 c(IconSize * 0.5f);
    auto glyph = [&](Cell& cell, char32_t cp, float px, Vector2 at, Vector3 colour) {
        std::vector<std::uint8_t> cov;
        int w = 0, h = 0;
        if (_font.RenderGlyph(cp, px, cov, w, h)) cell.Stamp(cov, w, h, at, colour);
    };

    // Money: a gold coin with a raised rim and the dollar sign.
    {
        Cell cell(_texture, 0, IconTop);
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
        Cell cell(_texture, (1 + k) * IconSize, IconTop);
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
        Cell cell(_texture, (5 + g) * IconSize, IconTop);
        cell.Fill([&](Vector2 p) { return Star(p, c - Vector2(0, 2), 47.0f) - 1.0f; }, metal[g][0]);
        cell.Fill([&](Vector2 p) { return Star(p, c - Vector2(0, 2), 40.0f); }, metal[g][1]);
        glyph(cell, static_cast<char32_t>(U'1' + g), 34.0f, c - Vector2(0, 3), {1.0f, 1.0f, 1.0f});
    }
    {
        Cell cell(_texture, 8 * IconSize, IconTop);
        cell.Fill([&](Vector2 p) { return Circle(p, c, 47.0f); }, {1.0f, 1.0f, 1.0f});
    }
    // A pointing hand, fingertip at the top centre: the drag hint's finger. Dark rim, then the white glove.
    {
        Cell cell(_texture, 9 * IconSize, IconTop);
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
}

}  // namespace engine
