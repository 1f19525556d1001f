// An RGBA8 image in memory (atlases, generated icons, screenshots); the GPU copy is cached by id and version.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
public:
    Texture2D(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    std::uint32_t Id() const { return _id; }
    std::uint32_t Version() const { return _version; }
    void MarkModified() { ++_version; }
    // A new, transparent image of another size; the id stays, so whatever draws it uploads it again.
    void Resize(int width, int height);
    // A size without pixels, for a texture that nothing draws or reads (a headless run's UI atlas): Pixels()
    // is empty and At() must not be called until a Resize brings them back.
    void ResizeWithoutPixels(int width, int height);
    // The same at the same size, and of the same version: for a texture the GPU already holds as it is.
    void ReleasePixels() { std::vector<std::uint8_t>().swap(_pixels); }

    // Rows bottom-up (texture coordinates put v = 0 at the bottom), four bytes a pixel.
    std::vector<std::uint8_t>& Pixels() { return _pixels; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    std::uint8_t* At(int x, int y) { return &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4]; }

private:
    int _width, _height;
    std::uint32_t _id;
    std::uint32_t _version = 1;
    std::vector<std::uint8_t> _pixels;
};

// Writes rows given top-down as a PNG. Returns false with `error` filled when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgbaTopDown,
              std::string* error);

// The PNG file's bytes for rows given top-down, into `out`. False when the encoder fails.
bool EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbaTopDown, std::vector<std::uint8_t>& out);
// A zlib stream of `data`, as PNG image data is stored. False when it cannot be made.
bool Deflate(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out);

}  // namespace engine
