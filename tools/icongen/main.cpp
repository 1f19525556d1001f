// icongen: draws the game's desktop icon (a stack of folded linen on a teal tile with a gold coin) at each
// size asked for, as <out>/<size>x<size>/linendash.png. Drawn from shapes rather than scaled from one bitmap,
// so the small sizes stay sharp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace {

// Straight alpha: the colour is not multiplied by a, so Over and Draw weight it themselves.
struct Rgba {
    float r, g, b, a;
};

// Signed distance to a rounded rectangle centred at (cx, cy), in the icon's unit square.
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    // Measures from a box shrunk by the radius, which is what rounds the corners. For the tile, x
    // = 0.96 at mid-height gives qx = 0.46 - 0.46 + 0.12 = 0.12, and taking off the radius leaves
    // 0, the edge; the centre comes out at -0.46.
    const float qx = std::abs(x - cx) - halfW + radius;
    const float qy = std::abs(y - cy) - halfH + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

void Over(Rgba& dst, Rgba src, float coverage) {
    const float a = src.a * std::clamp(coverage, 0.0f, 1.0f);
    const float outA = a + dst.a * (1.0f - a);
    // With both layers fully clear there is no colour to work out, and the divisions below would
    // be 0/0.
    if (outA <= 0.0f) return;
    dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / outA;
    dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / outA;
    dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / outA;
    dst.a = outA;
}

// Coverage of a shape from its signed distance, anti-aliased over one pixel.
float Cover(float distance, float pixel) {
    // On the edge this gives 0.5, half a pixel inside 1, and half a pixel outside 0.
    return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

// Paints back to front at a single point: tile, sheets from the largest y up, then the coin.
// Reordering the calls changes what hides what.
Rgba Shade(float x, float y, float pixel) {
    Rgba out{0, 0, 0, 0};
    Over(out, {0.13f, 0.55f, 0.58f, 1.0f}, Cover(RoundedBox(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.12f), pixel));
    // Three folded sheets, each a little offset, with a darker fold line.
    const Rgba sheets[] = {{0.96f, 0.93f, 0.86f, 1}, {0.99f, 0.98f, 0.95f, 1}, {0.90f, 0.95f, 0.99f, 1}};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at 0.68, 0.53 and 0.38; each sheet is 0.14 high, so a gap of 0.01 stays
        // between neighbours.
        const float cy = 0.68f - 0.15f * static_cast<float>(i);
        const float cx = 0.44f + 0.025f * static_cast<float>(i % 2);
        Over(out, {0.05f, 0.30f, 0.33f, 0.45f},
             Cover(RoundedBox(x, y, cx + 0.01f, cy + 0.015f, 0.27f, 0.07f, 0.03f), pixel));
        Over(out, sheets[i], Cover(RoundedBox(x, y, cx, cy, 0.27f, 0.07f, 0.03f), pixel));
        Over(out, {0.62f, 0.70f, 0.74f, 1},
             Cover(std::abs(y - (cy + 0.025f)) - 0.006f, pixel) * Cover(std::abs(x - cx) - 0.24f, pixel));
    }
    // The coin the shop earns.
    const float coin = std::hypot(x - 0.74f, y - 0.27f) - 0.13f;
    // The lighter disc is 0.025 smaller in radius, which leaves the darker one showing as a rim.
    Over(out, {0.80f, 0.55f, 0.10f, 1}, Cover(coin, pixel));
    Over(out, {0.98f, 0.80f, 0.25f, 1}, Cover(coin + 0.025f, pixel));
    return out;
}

bool Draw(const std::filesystem::path& file, int size) {
    constexpr int kSamples = 4;  // per axis
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    const float pixel = 1.0f / static_cast<float>(size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel.
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) * pixel;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) * pixel;
                    const Rgba c = Shade(x, y, pixel);
                    // Colour is summed weighted by alpha so that clear samples do not darken the
                    // edges. With 4 of 16 samples opaque, dividing by a = 4 gives back their full
                    // colour, while alpha becomes 4/16, stored as 64.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            const float n = kSamples * kSamples;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(a / n);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "icongen: cannot create %s: %s\n", file.parent_path().c_str(), ec.message().c_str());
        return false;
    }
    if (std::string error; !engine::WritePng(file, size, size, pixels, &error)) {
        std::fprintf(stderr, "icongen: cannot write %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icongen <output dir> <size>...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // The whole argument must be a number: "48px" stops at the p and is refused, and an empty
        // one reads as 0, below the minimum. The upper bound also keeps the cast to int in range
        // and the pixel buffer at 4 MiB or less.
        if (!end || *end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "icongen: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        // Stops at the first failure; sizes already drawn stay on disk.
        if (!Draw(out / dir / "linendash.png", static_cast<int>(size))) return 1;
    }
    return 0;
}
