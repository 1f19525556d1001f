// Animated PNG from rendered frames (a short capture of play for the README), which any browser plays and
// any PNG viewer shows as its first frame. Small enough to put in a repository: the frames share one palette
// of up to 255 colours, taken from the first frame, and each later frame keeps only the rectangle that
// changed, with what did not change inside it left transparent over the frame before.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class ApngWriter {
public:
    // Every frame is shown for `delayNumerator / delayDenominator` seconds; the animation loops.
    ApngWriter(int width, int height, int delayNumerator, int delayDenominator);

    // Rows top-down, RGBA (alpha is ignored: frames are opaque renders), of the writer's size. False (with
    // `error`) when it is not.
    bool AddFrame(const std::vector<std::uint8_t>& rgbaTopDown, std::string* error);
    int FrameCount() const { return static_cast<int>(_frames.size()); }
    // The shared palette, RGB triples; empty before the first frame.
    const std::vector<std::uint8_t>& Palette() const { return _palette; }
    // Writes the file. False with `error` filled when there is no frame or the file cannot be written.
    bool Finish(const std::filesystem::path& path, std::string* error) const;

    // The palette index that stands for "as the frame before".
    static constexpr std::uint8_t Unchanged = 255;

private:
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
        bool over = false;               // blended over the frame before (its unchanged pixels are transparent)
        std::vector<std::uint8_t> data;  // the compressed image data
    };
    void BuildPalette(const std::vector<std::uint8_t>& rgba);

    int _width, _height, _delayNumerator, _delayDenominator;
    std::vector<std::uint8_t> _palette;   // RGB
    std::vector<std::uint8_t> _nearest;   // 15-bit colour → palette index
    std::vector<std::uint8_t> _previous;  // the last frame's indices
    std::vector<Frame> _frames;
};

}  // namespace engine
