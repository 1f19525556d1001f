// Animated PNG from rendered frames (a short capture of play for the README): each frame is kept compressed
// until Finish writes the file, which any browser plays and any PNG viewer shows as its first frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class ApngWriter {
public:
    // Every frame is shown for `delayNumerator / delayDenominator` seconds; the animation loops.
    ApngWriter(int width, int height, int delayNumerator, int delayDenominator);

    // Rows top-down, RGBA, of the writer's size. False (with `error`) when it is not.
    bool AddFrame(const std::vector<std::uint8_t>& rgbaTopDown, std::string* error);
    int FrameCount() const { return static_cast<int>(_frames.size()); }
    // Writes the file. False with `error` filled when there is no frame or the file cannot be written.
    bool Finish(const std::filesystem::path& path, std::string* error) const;

private:
    int _width, _height, _delayNumerator, _delayDenominator;
    std::vector<std::uint8_t> _header;               // the IHDR chunk's data, from the first frame
    std::vector<std::vector<std::uint8_t>> _frames;  // each frame's compressed image data
};

}  // namespace engine
