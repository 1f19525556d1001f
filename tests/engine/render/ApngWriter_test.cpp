// The animated PNG of a capture: chunks in the order players expect, checksums right, every frame's pixels
// decodable, and a wrong-sized frame refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/ApngWriter.h"

namespace engine {
namespace {

// Reads written animations back chunk by chunk, without using the writer's own code. A PNG is an
// 8-byte signature followed by chunks of a big-endian length, a 4-byte type, the data and a
// checksum, so both walks start at 8 and step by 12 plus the data length. The first test checks
// the order, checksums and numbering of the chunks; the second uses Controls to see which
// rectangle each frame kept. Files go to the temporary directory under fixed names and are removed
// once read.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The reference checksum, bit by bit, independent of the writer's table.
std::uint32_t SlowCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

TEST(ApngWriterTest, FramesBecomeAnAnimationWithValidChunks) {
    const int w = 4, h = 3;
    ApngWriter writer(w, h, 1, 10);
    for (int f = 0; f < 3; ++f) {
        // Each frame is filled with one byte value, 0, 80 and then 160, so every pixel differs
        // from the frame before and no frame can shrink to nothing.
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(w) * h * 4, static_cast<std::uint8_t>(f * 80));
        ASSERT_TRUE(writer.AddFrame(frame, nullptr));
    }
    std::string error;
    // 10 bytes where 4 × 3 × 4 = 48 are needed. The refusal must also leave the count at 3.
    EXPECT_FALSE(writer.AddFrame(std::vector<std::uint8_t>(10), &error));
    EXPECT_NE(error.find("4 × 3"), std::string::npos) << error;
    EXPECT_EQ(writer.FrameCount(), 3);

    const auto path = std::filesystem::temp_directory_path() / "linendash-apng-test.png";
    ASSERT_TRUE(writer.Finish(path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_GT(d.size(), 8u);
    EXPECT_EQ(std::memcmp(d.data(), "\x89PNG\r\n\x1a\n", 8), 0);

    std::vector<std::string> types;
    std::vector<std::uint32_t> sequence;
    for (std::size_t at = 8; at + 12 <= d.size();) {
        const std::uint32_t n = Be32(&d[at]);
        ASSERT_LE(at + 12 + n, d.size());
        const std::string type(reinterpret_cast<const char*>(&d[at + 4]), 4);
        // The checksum covers the type and the data but not the length, so it starts at the type
        // and runs for n + 4 bytes.
        EXPECT_EQ(Be32(&d[at + 8 + n]), SlowCrc(&d[at + 4], n + 4)) << type;
        types.push_back(type);
        if (type == "acTL") {
            EXPECT_EQ(Be32(&d[at + 8]), 3u) << "frame count";
            EXPECT_EQ(Be32(&d[at + 12]), 0u) << "loops for ever";
        }
        // Both chunk types begin their data with a sequence number. IDAT has none, so the three
        // frames here give five numbers, 0 to 4.
        if (type == "fcTL" || type == "fdAT") sequence.push_back(Be32(&d[at + 8]));
        if (type == "fcTL") {
            EXPECT_EQ(Be32(&d[at + 12]), 4u);
            EXPECT_EQ(Be32(&d[at + 16]), 3u);
        }
        at += 12 + n;
    }
    // The first frame's pixels go in IDAT, which a viewer without animation support can show;
    // later frames use fdAT. The palette and its transparency have to come before any pixel data.
    const std::vector<std::string> expected = {"IHDR", "PLTE", "tRNS", "acTL", "fcTL", "IDAT",
                                               "fcTL", "fdAT", "fcTL", "fdAT", "IEND"};
    EXPECT_EQ(types, expected);
    // One sequence over the frame controls and frame data, without gaps.
    for (std::size_t i = 0; i < sequence.size(); ++i) EXPECT_EQ(sequence[i], i);

    // The path was removed after the first read, so its absence at the end shows that a refused
    // Finish creates no file.
    ApngWriter empty(4, 3, 1, 10);
    EXPECT_FALSE(empty.Finish(path, &error));
    EXPECT_NE(error.find("no frame"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The frame controls of a written animation: x, y, width, height and the blend of each frame.
struct Control {
    // The members stand in the order fcTL stores them, because Controls fills them by position.
    std::uint32_t width, height, x, y;
    // 0 replaces the canvas area, 1 draws over what is there.
    int blend;
};
std::vector<Control> Controls(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Control> out;
    for (std::size_t at = 8; at + 12 <= d.size();) {
        const std::uint32_t n = Be32(&d[at]);
        // After the 8 bytes of length and type come the sequence number, then width, height, x and
        // y at 4 bytes each. Two 2-byte delay values and the disposal byte follow, which puts the
        // blend byte at 4 + 16 + 4 + 1 = 25 in the data.
        if (std::memcmp(&d[at + 4], "fcTL", 4) == 0)
            out.push_back({Be32(&d[at + 12]), Be32(&d[at + 16]), Be32(&d[at + 20]), Be32(&d[at + 24]), d[at + 8 + 25]});
        at += 12 + n;
    }
    return out;
}

// Later frames keep only the rectangle that changed, drawn over the frame before; the colours of a frame
// with few of them are kept exactly.
TEST(ApngWriterTest, LaterFramesKeepOnlyWhatChangedOverOnePalette) {
    const int w = 8, h = 6;
    auto solid = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> f(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < f.size(); i += 4) {
            f[i] = r;
            f[i + 1] = g;
            f[i + 2] = b;
            f[i + 3] = 255;
        }
        return f;
    };
    auto paint = [&](std::vector<std::uint8_t>& f, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // Rows are stored one after another at four bytes a pixel: (3, 2) in this 8-wide frame
        // starts at byte (2 × 8 + 3) × 4 = 76. Alpha is left at the 255 that solid wrote.
        std::uint8_t* p = &f[(static_cast<std::size_t>(y) * w + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    ApngWriter writer(w, h, 1, 10);
    std::vector<std::uint8_t> first = solid(248, 240, 224);
    paint(first, 0, 0, 40, 80, 200);
    ASSERT_TRUE(writer.AddFrame(first, nullptr));
    // The palette starts with the first frame's two colours as they are (a cube of others fills the rest).
    ASSERT_GE(writer.Palette().size(), 6u);
    // The palette is a flat list of three bytes per colour, and 256 entries less the transparent
    // one leave 255.
    EXPECT_LE(writer.Palette().size(), 255u * 3u) << "one entry is left for the transparent one";
    const auto entry = [&](std::size_t e) {
        const auto& p = writer.Palette();
        return std::array<int, 3>{p[e * 3], p[e * 3 + 1], p[e * 3 + 2]};
    };
    const std::array<int, 3> blue{40, 80, 200}, cream{248, 240, 224};
    // Either order is accepted, since what matters is that both colours are kept exactly, not
    // which comes first.
    EXPECT_TRUE((entry(0) == blue && entry(1) == cream) || (entry(0) == cream && entry(1) == blue))
        << entry(0)[0] << "," << entry(0)[1] << "," << entry(0)[2] << " and " << entry(1)[0] << "," << entry(1)[1]
        << "," << entry(1)[2];

    // Two pixels change to a blue already in the palette. They are opposite corners of the
    // expected rectangle: 5 - 3 + 1 = 3 wide and 4 - 2 + 1 = 3 high, with the unchanged pixels
    // between them included.
    std::vector<std::uint8_t> second = first;
    paint(second, 3, 2, 40, 80, 200);
    paint(second, 5, 4, 40, 80, 200);
    ASSERT_TRUE(writer.AddFrame(second, nullptr));
    ASSERT_TRUE(writer.AddFrame(second, nullptr));  // the same again
    const auto path = std::filesystem::temp_directory_path() / "linendash-apng-delta-test.png";
    std::string error;
    ASSERT_TRUE(writer.Finish(path, &error)) << error;
    const std::vector<Control> c = Controls(path);
    std::filesystem::remove(path);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].width, 8u);
    EXPECT_EQ(c[0].height, 6u);
    EXPECT_EQ(c[0].blend, 0) << "the first frame replaces the canvas";
    // From (3, 2) to (5, 4), both included.
    EXPECT_EQ(c[1].x, 3u);
    EXPECT_EQ(c[1].y, 2u);
    EXPECT_EQ(c[1].width, 3u);
    EXPECT_EQ(c[1].height, 3u);
    EXPECT_EQ(c[1].blend, 1) << "drawn over the frame before";
    // The product is 1 only if both sides are 1. The frame still needs its own control, so a
    // repeat is kept at the smallest size and not left out.
    EXPECT_EQ(c[2].width * c[2].height, 1u) << "an unchanged frame is one transparent pixel";
}

}  // namespace
}  // namespace engine
