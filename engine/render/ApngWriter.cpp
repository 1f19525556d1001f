#include "engine/render/ApngWriter.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

ApngWriter::ApngWriter(int width, int height, int delayNumerator, int delayDenominator)
    : _width(width), _height(height), _delayNumerator(delayNumerator), _delayDenominator(delayDenominator) {}

bool ApngWriter::AddFrame(const std::vector<std::uint8_t>& rgbaTopDown, std::string* error) {
    if (_width <= 0 || _height <= 0 || rgbaTopDown.size() != static_cast<std::size_t>(_width) * _height * 4) {
        if (error) *error = "the frame is not " + std::to_string(_width) + " × " + std::to_string(_height) + " RGBA";
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!EncodePng(_width, _height, rgbaTopDown, png)) {
        if (error) *error = "the frame could not be compressed";
        return false;
    }
    // A still PNG's image data is an animation frame's as it is; only the chunks around it differ.
    std::vector<std::uint8_t> data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = Get32(&png[at]);
        if (at + 12 + length > png.size()) break;
        const std::uint8_t* type = &png[at + 4];
        const std::uint8_t* body = &png[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && _header.empty()) _header.assign(body, body + length);
        if (std::memcmp(type, "IDAT", 4) == 0) data.insert(data.end(), body, body + length);
        at += 12 + length;
    }
    if (data.empty() || _header.empty()) {
        if (error) *error = "the compressed frame has no image data";
        return false;
    }
    _frames.push_back(std::move(data));
    return true;
}

bool ApngWriter::Finish(const std::filesystem::path& path, std::string* error) const {
    if (_frames.empty()) {
        if (error) *error = "no frame was captured";
        return false;
    }
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(out, "IHDR", _header);
    std::vector<std::uint8_t> control;
    Put32(control, static_cast<std::uint32_t>(_frames.size()));
    Put32(control, 0);  // loops for ever
    Chunk(out, "acTL", control);
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        std::vector<std::uint8_t> fc;
        Put32(fc, sequence++);
        Put32(fc, static_cast<std::uint32_t>(_width));
        Put32(fc, static_cast<std::uint32_t>(_height));
        Put32(fc, 0);
        Put32(fc, 0);
        Put16(fc, static_cast<std::uint16_t>(_delayNumerator));
        Put16(fc, static_cast<std::uint16_t>(_delayDenominator));
        fc.push_back(0);  // keep the frame, the next one covers it whole
        fc.push_back(0);  // replace, do not blend: frames are opaque renders
        Chunk(out, "fcTL", fc);
        if (i == 0) {
            Chunk(out, "IDAT", _frames[i]);
        } else {
            std::vector<std::uint8_t> fd;
            Put32(fd, sequence++);
            fd.insert(fd.end(), _frames[i].begin(), _frames[i].end());
            Chunk(out, "fdAT", fd);
        }
    }
    Chunk(out, "IEND", {});
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        if (error) *error = errno ? std::strerror(errno) : "the file could not be written";
        return false;
    }
    return true;
}

}  // namespace engine
