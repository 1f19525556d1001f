/*
 * Turns a series of equally sized RGBA frames into one looping animated PNG. The first AddFrame
 * call builds the shared palette and a lookup from 15-bit colour to palette index, and later calls
 * reuse both. Each frame becomes indices, is compared with the indices of the last stored frame,
 * cropped to what differs and compressed at once. Finish only wraps the stored frames in PNG
 * chunks, so it needs at least one of them and leaves the writer unchanged.
 */
#include "engine/render/ApngWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Table-driven CRC-32 as PNG uses it, one byte per step. The result is the running value before
// the final inversion, which Chunk applies.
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

// Most significant byte first, the order PNG requires: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// A PNG chunk is length, type, data, CRC. The length counts the data alone while the CRC covers
// type and data, so the start is taken after the length is written.
void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// Colours are grouped at 5 bits a channel: 32,768 of them, few enough to count and to map to a palette.
int Colour15(const std::uint8_t* rgb) {
    return (rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3);
}
// Widens 5 bits to 8 by repeating the top bits in the low ones, which keeps both ends exact: 31
// gives 248 | 7 = 255, and 0 gives 0.
int Channel(int colour15, int channel) {
    const int c = (colour15 >> (10 - 5 * channel)) & 31;
    return c << 3 | c >> 2;
}

}  // namespace

ApngWriter::ApngWriter(int width, int height, int delayNumerator, int delayDenominator)
    : _width(width), _height(height), _delayNumerator(delayNumerator), _delayDenominator(delayDenominator) {}

// Median cut: the box of colours with the widest spread is split at its median until there are as many
// boxes as palette entries; each entry is its box's mean, weighted by how often each colour shows.
void ApngWriter::BuildPalette(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint32_t> counts(32768, 0);
    std::vector<std::array<std::uint64_t, 3>> sums(32768, {0, 0, 0});  // of the exact colours in each group
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const auto c = static_cast<std::size_t>(Colour15(&rgba[i]));
        ++counts[c];
        for (std::size_t ch = 0; ch < 3; ++ch) sums[c][ch] += rgba[i + ch];
    }
    std::vector<int> colours;
    for (int c = 0; c < 32768; ++c)
        if (counts[static_cast<std::size_t>(c)]) colours.push_back(c);
    struct Box {
        std::size_t first, last;  // into colours, [first, last)
    };
    // Boxes are ranges that together cover the colours without overlap. A split reorders colours
    // only within its own range, so the other boxes stay valid.
    std::vector<Box> boxes{{0, colours.size()}};
    const auto spread = [&](const Box& b, int& axis) {
        int best = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (std::size_t i = b.first; i < b.last; ++i) {
                lo = std::min(lo, Channel(colours[i], ch));
                hi = std::max(hi, Channel(colours[i], ch));
            }
            if (hi - lo > best) {
                best = hi - lo;
                axis = ch;
            }
        }
        return best;
    };
    // Stops at 255 boxes so that index 255 stays free for Unchanged.
    while (boxes.size() < Unchanged) {
        std::size_t pick = boxes.size();
        int axis = 0, widest = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].last - boxes[b].first < 2) continue;
            int a = 0;
            const int s = spread(boxes[b], a);
            // Two different 15-bit colours differ in at least one channel, so a box of two or more
            // has a spread above 0 and can be picked. On a tie the earliest box wins.
            if (s > widest) {
                widest = s;
                pick = b;
                axis = a;
            }
        }
        if (pick == boxes.size()) break;  // every box holds one colour
        Box& box = boxes[pick];
        const auto begin = colours.begin() + static_cast<std::ptrdiff_t>(box.first);
        const auto end = colours.begin() + static_cast<std::ptrdiff_t>(box.last);
        std::sort(begin, end, [&](int a, int b) { return Channel(a, axis) < Channel(b, axis); });
        std::uint64_t total = 0, half = 0;
        for (auto it = begin; it != end; ++it) total += counts[static_cast<std::size_t>(*it)];
        std::size_t cut = box.first + 1;
        // The cut falls where the running pixel count reaches half, and the loop ends one short so
        // that the upper part is never empty. Counts 6, 1, 1 cut after the first colour, counts 1,
        // 1, 6 after the second.
        for (std::size_t i = box.first; i + 1 < box.last; ++i) {
            half += counts[static_cast<std::size_t>(colours[i])];
            cut = i + 1;
            if (half * 2 >= total) break;
        }
        // The upper part is read before the box shrinks, and the box is written before push_back,
        // which may move the vector and leave the reference dangling.
        const Box upper{cut, box.last};
        box.last = cut;
        boxes.push_back(upper);
    }
    _palette.clear();
    for (const Box& b : boxes) {
        std::uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (std::size_t i = b.first; i < b.last; ++i) {
            const auto c = static_cast<std::size_t>(colours[i]);
            for (std::size_t ch = 0; ch < 3; ++ch) sum[ch] += sums[c][ch];
            n += counts[c];
        }
        // Adding n / 2 rounds to the nearest value: a sum of 5 over 2 pixels gives (5 + 1) / 2 =
        // 3.
        for (std::size_t ch = 0; ch < 3; ++ch)
            _palette.push_back(static_cast<std::uint8_t>(n > 0 ? (sum[ch] + n / 2) / n : 0));
    }
    // A first frame of few colours leaves entries free: a coarse cube of every colour fills them, so what
    // later frames bring that the first had not still finds something near.
    for (int r = 0; r < 6 && _palette.size() / 3 < Unchanged; ++r)
        for (int g = 0; g < 6 && _palette.size() / 3 < Unchanged; ++g)
            for (int b = 0; b < 6 && _palette.size() / 3 < Unchanged; ++b)
                for (const int v : {r, g, b}) _palette.push_back(static_cast<std::uint8_t>(v * 51));
    // Every colour, seen or not, goes to its nearest entry: later frames bring colours the first had not.
    _nearest.assign(32768, 0);
    const std::size_t entries = _palette.size() / 3;
    for (int c = 0; c < 32768; ++c) {
        int best = std::numeric_limits<int>::max();
        // There are at most 255 entries, so the index fits in a byte and never equals Unchanged.
        // On equal distance the lower index stays.
        for (std::size_t e = 0; e < entries; ++e) {
            int d = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int diff = Channel(c, ch) - _palette[e * 3 + static_cast<std::size_t>(ch)];
                d += diff * diff;
            }
            if (d < best) {
                best = d;
                _nearest[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(e);
            }
        }
    }
}

bool ApngWriter::AddFrame(const std::vector<std::uint8_t>& rgbaTopDown, std::string* error) {
    if (_width <= 0 || _height <= 0 || rgbaTopDown.size() != static_cast<std::size_t>(_width) * _height * 4) {
        if (error) *error = "the frame is not " + std::to_string(_width) + " × " + std::to_string(_height) + " RGBA";
        return false;
    }
    // Runs again if the first frame failed to compress, since nothing was stored then.
    if (_frames.empty()) BuildPalette(rgbaTopDown);
    const std::size_t w = static_cast<std::size_t>(_width), h = static_cast<std::size_t>(_height);
    std::vector<std::uint8_t> indices(w * h);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = _nearest[static_cast<std::size_t>(Colour15(&rgbaTopDown[i * 4]))];

    Frame frame;
    std::size_t x0 = 0, y0 = 0, x1 = w, y1 = h;  // the rectangle kept, [x0, x1) × [y0, y1)
    // Frames are compared by palette index, so a colour shift that lands on the same entry counts
    // as no change.
    if (!_previous.empty()) {
        // An inside-out rectangle that the first difference makes valid. Differences at (3, 2) and
        // (5, 7) give [3, 6) × [2, 8), a 3 × 6 frame.
        x0 = w;
        y0 = h;
        x1 = y1 = 0;
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                if (indices[y * w + x] != _previous[y * w + x]) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
        // Nothing changed: one transparent pixel keeps the frame's time on screen.
        if (x1 == 0) {
            x0 = y0 = 0;
            x1 = y1 = 1;
        }
        frame.over = true;
    }
    std::vector<std::uint8_t> rows;
    rows.reserve((x1 - x0 + 1) * (y1 - y0));
    for (std::size_t y = y0; y < y1; ++y) {
        rows.push_back(0);  // no filter: palette rows gain little from one
        for (std::size_t x = x0; x < x1; ++x) {
            const std::uint8_t now = indices[y * w + x];
            rows.push_back(frame.over && now == _previous[y * w + x] ? Unchanged : now);
        }
    }
    if (!Deflate(rows, frame.data)) {
        if (error) *error = "the frame could not be compressed";
        return false;
    }
    frame.x = static_cast<int>(x0);
    frame.y = static_cast<int>(y0);
    frame.width = static_cast<int>(x1 - x0);
    frame.height = static_cast<int>(y1 - y0);
    // State moves on only after compression succeeded, so the next frame is compared with the last
    // stored one, which it will be drawn over.
    _frames.push_back(std::move(frame));
    _previous = std::move(indices);
    return true;
}

bool ApngWriter::Finish(const std::filesystem::path& path, std::string* error) const {
    if (_frames.empty()) {
        if (error) *error = "no frame was captured";
        return false;
    }
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(_width));
    Put32(header, static_cast<std::uint32_t>(_height));
    // 8-bit palette indices, no interlace (pushed one by one: GCC 12 -O3 misreads an inserted list).
    for (const std::uint8_t b : {8, 3, 0, 0, 0}) header.push_back(b);
    Chunk(out, "IHDR", header);
    // The palette, with the "unchanged" entry after it, transparent; every other entry opaque.
    std::vector<std::uint8_t> palette = _palette;
    // Pads with black to 256 entries, so Unchanged lands on index 255 even for a shorter palette:
    // a one-colour first frame gives 1 + 216 = 217 entries. No pixel refers to the padding.
    palette.resize(static_cast<std::size_t>(Unchanged + 1) * 3, 0);
    Chunk(out, "PLTE", palette);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(Unchanged + 1), 255);
    alpha[Unchanged] = 0;
    Chunk(out, "tRNS", alpha);
    std::vector<std::uint8_t> control;
    Put32(control, static_cast<std::uint32_t>(_frames.size()));
    Put32(control, 0);  // loops for ever
    Chunk(out, "acTL", control);
    // fcTL and fdAT share one counter without gaps, while IDAT takes no number: frame 0 uses 0,
    // frame 1 uses 1 and 2, frame 2 uses 3 and 4.
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        const Frame& f = _frames[i];
        std::vector<std::uint8_t> fc;
        Put32(fc, sequence++);
        Put32(fc, static_cast<std::uint32_t>(f.width));
        Put32(fc, static_cast<std::uint32_t>(f.height));
        Put32(fc, static_cast<std::uint32_t>(f.x));
        Put32(fc, static_cast<std::uint32_t>(f.y));
        // The fields are 16 bits wide, so both delay parts must lie in 0 to 65535.
        Put16(fc, static_cast<std::uint16_t>(_delayNumerator));
        Put16(fc, static_cast<std::uint16_t>(_delayDenominator));
        fc.push_back(0);               // keep the frame: the next one is drawn over it
        fc.push_back(f.over ? 1 : 0);  // over the frame before, or replacing the canvas
        Chunk(out, "fcTL", fc);
        // Viewers without animation support show IDAT. A first frame stored there must fill the
        // canvas, and it does, as AddFrame crops only against an earlier frame.
        if (i == 0) {
            Chunk(out, "IDAT", f.data);
        } else {
            std::vector<std::uint8_t> fd;
            fd.reserve(4 + f.data.size());
            Put32(fd, sequence++);
            fd.insert(fd.end(), f.data.begin(), f.data.end());
            Chunk(out, "fdAT", fd);
        }
    }
    Chunk(out, "IEND", {});
    // Cleared so that a non-zero value below does not stem from an earlier call.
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
