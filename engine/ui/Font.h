// A TrueType font baked into the UI atlas (stb_truetype): glyph quads and metrics at one bake size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

struct Glyph {
    Vector2 min{0.0f}, max{0.0f};      // quad relative to the pen on the baseline, y up, bake pixels
    Vector2 uvMin{0.0f}, uvMax{0.0f};  // lower-left, upper-right
    float advance = 0.0f;              // bake pixels
};

class Font {
public:
    // Reads and bakes `path` into `atlas` at rows [top, top + height), glyphs `bakeSize` pixels from the top of
    // a line to its bottom; an atlas without pixels (Texture2D::ResizeWithoutPixels) gets the glyphs' places
    // only. Returns false with `error` filled when the file cannot be read or is not a font.
    bool Load(const std::filesystem::path& path, Texture2D& atlas, int top, int height, std::string* error,
              float bakeSize = 48.0f);
    bool Loaded() const { return _loaded; }
    float BakeSize() const { return _bakeSize; }
    float Ascent() const { return _ascent; }    // bake pixels above the baseline
    float Descent() const { return _descent; }  // bake pixels below (negative)
    float LineGap() const { return _lineGap; }
    // The glyph for `codepoint`, or the replacement for one the font lacks ('?'); nullptr when not loaded.
    const Glyph* Find(char32_t codepoint) const;

    // The first font found of the usual system places (DejaVu Sans Bold, DejaVu Sans, Noto Sans), or of
    // LINENDASH_FONT when set.
    static std::filesystem::path FindSystemFont();

    // The metrics and glyph table as a bake left them, for an atlas kept from an earlier run. Such a font
    // lays text out as the baked one did but renders no further glyphs (RenderGlyph is false).
    struct Baked {
        float bakeSize = 48.0f;
        float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;
        std::unordered_map<char32_t, Glyph> glyphs;
    };
    Baked Save() const { return {_bakeSize, _ascent, _descent, _lineGap, _glyphs}; }
    void Restore(Baked baked);

    // Coverage of one glyph rendered at `pixelHeight` (rows top-down); false when the font lacks it.
    bool RenderGlyph(char32_t codepoint, float pixelHeight, std::vector<std::uint8_t>& coverage, int& width,
                     int& height) const;

private:
    std::vector<unsigned char> _data;
    bool _loaded = false;
    float _bakeSize = 48.0f;
    float _ascent = 0.0f, _descent = 0.0f, _lineGap = 0.0f;
    std::unordered_map<char32_t, Glyph> _glyphs;
};

}  // namespace engine
