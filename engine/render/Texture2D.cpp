/*
 * Holds an image's pixels in memory and turns raw byte rows into PNG files, PNG bytes or zlib
 * streams through stb_image_write. Both ways of resizing keep the texture's id and raise its
 * version, so a holder of the old image can tell that it changed. The writers are free functions
 * that share no state with the class.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace engine {

namespace {
// Atomic, so textures built on several threads at once still get different ids.
std::atomic<std::uint32_t> g_nextTextureId{1};
}

// Members initialise in declaration order, so _pixels is sized from the clamped sides: 0 by 5
// becomes 1 by 5, which is 20 zero bytes.
Texture2D::Texture2D(int width, int height)
    : _width(std::max(width, 1)),
      _height(std::max(height, 1)),
      _id(g_nextTextureId.fetch_add(1)),
      _pixels(static_cast<std::size_t>(_width) * _height * 4, 0) {}

void Texture2D::Resize(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _pixels.assign(static_cast<std::size_t>(_width) * _height * 4, 0);
    ++_version;
}

void Texture2D::ResizeWithoutPixels(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(_pixels);
    ++_version;
}

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgbaTopDown,
              std::string* error) {
    if (width <= 0 || height <= 0 || rgbaTopDown.size() < static_cast<std::size_t>(width) * height * 4) {
        if (error) *error = "no image to write";
        return false;
    }
    // Library calls leave errno alone on success, so an older failure would otherwise be reported
    // as this one's reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgbaTopDown.data(), width * 4)) {
        if (error) *error = errno ? std::strerror(errno) : "the PNG writer failed";
        return false;
    }
    return true;
}

bool EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbaTopDown, std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 || rgbaTopDown.size() < static_cast<std::size_t>(width) * height * 4) return false;
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgbaTopDown.data(), width * 4, width, height, 4, &length);
    if (!png) return false;
    // The encoder allocates its own buffer, so the bytes are copied out before it is freed.
    out.assign(png, png + length);
    STBIW_FREE(png);
    return true;
}

bool Deflate(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out) {
    int length = 0;
    // stb's compressor wants a mutable buffer, though it only reads it.
    std::vector<std::uint8_t> in = data;
    unsigned char* z = stbi_zlib_compress(in.data(), static_cast<int>(in.size()), &length, 9);
    if (!z) return false;
    out.assign(z, z + length);
    STBIW_FREE(z);
    return true;
}

}  // namespace engine
