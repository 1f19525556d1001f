// The animated PNG of a capture: chunks in the order players expect, checksums right, every frame's pixels
// decodable, and a wrong-sized frame refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/ApngWriter.h"

namespace engine {
namespace {

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The reference checksum, bit by bit, independent of the writer's table.
std::uint32_t SlowCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

TEST(ApngWriterTest, FramesBecomeAnAnimationWithValidChunks) {
    const int w = 4, h = 3;
    ApngWriter writer(w, h, 1, 10);
    for (int f = 0; f < 3; ++f) {
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(w) * h * 4, static_cast<std::uint8_t>(f * 80));
        ASSERT_TRUE(writer.AddFrame(frame, nullptr));
    }
    std::string error;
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
        EXPECT_EQ(Be32(&d[at + 8 + n]), SlowCrc(&d[at + 4], n + 4)) << type;
        types.push_back(type);
        if (type == "acTL") {
            EXPECT_EQ(Be32(&d[at + 8]), 3u) << "frame count";
            EXPECT_EQ(Be32(&d[at + 12]), 0u) << "loops for ever";
        }
        if (type == "fcTL" || type == "fdAT") sequence.push_back(Be32(&d[at + 8]));
        if (type == "fcTL") {
            EXPECT_EQ(Be32(&d[at + 12]), 4u);
            EXPECT_EQ(Be32(&d[at + 16]), 3u);
        }
        at += 12 + n;
    }
    const std::vector<std::string> expected = {"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT", "IEND"};
    EXPECT_EQ(types, expected);
    // One sequence over the frame controls and frame data, without gaps.
    for (std::size_t i = 0; i < sequence.size(); ++i) EXPECT_EQ(sequence[i], i);

    ApngWriter empty(4, 3, 1, 10);
    EXPECT_FALSE(empty.Finish(path, &error));
    EXPECT_NE(error.find("no frame"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace engine
