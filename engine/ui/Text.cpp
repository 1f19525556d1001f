/*
 * Turns a string into positioned glyph and sprite quads. Tokenise() decodes UTF-8 and the inline
 * tags into tokens; Relayout() groups these into lines, aligns them in the element's rectangle and
 * stores the pieces; Populate() maps the pieces to the screen and adds them to the batch. Layout()
 * stands between the two and lays out again only when an input it compares has changed, so callers
 * go through it. AppendPlainText() skips tags, wrapping and stored pieces and writes straight to a
 * batch.
 */
#include "engine/ui/Text.h"

#include <charconv>
#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

namespace {

// One decoded element of the text: a character, an inline sprite or a line break, with its size factor.
struct Token {
    enum Kind { Char, SpriteRef, Break } kind;
    char32_t codepoint = 0;
    int sprite = -1;
    float scale = 1.0f;
};

// Expects i below s.size() and moves it on by at least one byte, so the callers' loops end even on
// broken input. A stray or missing continuation byte gives '?'; the byte found in place of a
// missing one is left to be decoded next.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
    if (extra < 0) return U'?';
    // Drops the length bits of the lead byte: the masks are 0x1F, 0x0F and 0x07 for 1, 2 and 3
    // extra bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return U'?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool ParseNumber(std::string_view s, float& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole string must be the number, so "50x" fails; isfinite turns away the "inf" and "nan"
    // that from_chars reads.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Reads a recognised tag at s[i] ('<'); returns false (and leaves i) when it is not one, so it shows as text.
bool ReadTag(std::string_view s, std::size_t& i, float& scale, std::vector<Token>& out) {
    const std::size_t close = s.find('>', i);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = s.substr(i + 1, close - i - 1);
    if (tag == "/size") {
        // Sizes do not nest: a closing tag goes back to 1, not to the size before.
        scale = 1.0f;
    } else if (tag.starts_with("size=")) {
        std::string_view v = tag.substr(5);
        if (!v.ends_with('%')) return false;
        float pct = 0.0f;
        if (!ParseNumber(v.substr(0, v.size() - 1), pct) || pct < 0.0f) return false;
        scale = pct / 100.0f;
    } else if (tag.starts_with("sprite=")) {
        float n = 0.0f;
        if (!ParseNumber(tag.substr(7), n) || n < 0.0f || n != std::floor(n)) return false;
        out.push_back({Token::SpriteRef, 0, static_cast<int>(n), scale});
    } else {
        return false;
    }
    i = close + 1;
    return true;
}

std::vector<Token> Tokenise(std::string_view s, bool rich) {
    std::vector<Token> out;
    float scale = 1.0f;
    std::size_t i = 0;
    while (i < s.size()) {
        if (rich && s[i] == '<' && ReadTag(s, i, scale, out)) continue;
        char32_t cp = DecodeUtf8(s, i);
        // A break keeps the current scale, which sets the height of an empty line. A carriage
        // return is dropped, so CRLF breaks once.
        if (cp == U'\n')
            out.push_back({Token::Break, 0, -1, scale});
        else if (cp != U'\r')
            out.push_back({Token::Char, cp, -1, scale});
    }
    return out;
}

// Share of the free height left below the text: 1 at the top, 0 at the bottom.
float VerticalAnchor(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperLeft:
        case TextAlignment::UpperCenter:
        case TextAlignment::UpperRight:
            return 1.0f;
        case TextAlignment::MiddleLeft:
        case TextAlignment::MiddleCenter:
        case TextAlignment::MiddleRight:
            return 0.5f;
        default:
            return 0.0f;
    }
}

float HorizontalAnchor(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperLeft:
        case TextAlignment::MiddleLeft:
        case TextAlignment::LowerLeft:
            return 0.0f;
        case TextAlignment::UpperCenter:
        case TextAlignment::MiddleCenter:
        case TextAlignment::LowerCenter:
            return 0.5f;
        default:
            return 1.0f;
    }
}

}  // namespace

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    // Taken from the process-wide counter, so a new string does not reuse the number of an older
    // one.
    _textRevision = ++_textRevisions;
    _dirty = true;
    transform.NoteContentChanged();
}

// The revision stands in for the string, in two 32-bit halves. The sprites are added by content,
// as spriteSet is public and can change without SetText().
void Text::AddOwnDrawInputs(DrawInputs& in) const {
    in.Add(static_cast<std::uint32_t>(_textRevision));
    in.Add(static_cast<std::uint32_t>(_textRevision >> 32));
    in.Add(fontSize);
    in.Add(static_cast<int>(alignment));
    in.Add(wordWrap);
    in.Add(richText);
    in.Add(static_cast<int>(spriteSet.size()));
    for (const Sprite& s : spriteSet) in.Add(s);
}

// The public fields can be written without any notice, so they are compared with the values of the
// last layout. The atlas generation is among them because the pieces hold texture coordinates.
const std::vector<Text::Piece>& Text::Layout() const {
    RectTransform* rt = Rect();
    const Vector2 size = rt ? rt->Size() : Vector2(0.0f);
    if (_dirty || size != _laidSize || fontSize != _laidFontSize || alignment != _laidAlignment ||
        wordWrap != _laidWrap || richText != _laidRich || UIAtlas::Shared().Generation() != _laidAtlas)
        Relayout();
    return _pieces;
}

Vector2 Text::PreferredSize() const {
    Layout();
    return _preferred;
}

void Text::Relayout() const {
    ++_layoutCount;
    // The inputs are recorded before the font check, so without a font the empty result also
    // counts as current until one of them changes.
    _dirty = false;
    RectTransform* rt = Rect();
    const UIRect rect = rt ? rt->Rect() : UIRect{};
    _laidSize = Vector2(rect.width, rect.height);
    _laidFontSize = fontSize;
    _laidAlignment = alignment;
    _laidWrap = wordWrap;
    _laidRich = richText;
    _pieces.clear();

    UIAtlas& atlas = UIAtlas::Shared();
    _laidAtlas = atlas.Generation();
    const Font& font = atlas.GetFont();
    const std::vector<Sprite>& sprites = spriteSet.empty() ? atlas.Icons() : spriteSet;
    if (!font.Loaded()) {
        _preferred = Vector2(0.0f);
        return;
    }
    // Descent lies below the baseline and is negative: 45 and -15 make 60 units, so fontSize 30
    // gives k = 0.5.
    const float lineUnits = font.Ascent() - font.Descent();  // bake pixels of one line at scale 1
    const float k = fontSize / lineUnits;                    // canvas units per bake pixel

    const std::vector<Token> tokens = Tokenise(_text, richText);
    auto advanceOf = [&](const Token& t) {
        // The extra 0.05 is the gap, half on each side, matching the 0.025 offset where the sprite
        // is placed.
        if (t.kind == Token::SpriteRef) return fontSize * t.scale * 1.05f;
        const Glyph* g = font.Find(t.codepoint);
        return g ? g->advance * k * t.scale : 0.0f;
    };

    // --- Break into lines: explicit breaks, and with wrapping at the last space that fits.
    struct Line {
        // Half-open token range; scale starts at 1, so small text does not shrink the line's
        // height.
        std::size_t begin, end;
        float width = 0.0f, scale = 1.0f;
    };
    std::vector<Line> lines;
    std::size_t begin = 0;
    auto finish = [&](std::size_t end) {
        Line l{begin, end};
        for (std::size_t j = begin; j < end; ++j) {
            l.width += advanceOf(tokens[j]);
            l.scale = std::max(l.scale, tokens[j].scale);
        }
        // An empty line holds no tokens, so its height comes from the break that ends it; after a
        // final break there is none and the scale stays 1.
        if (begin == end && begin < tokens.size()) l.scale = tokens[begin].scale;
        lines.push_back(l);
    };
    float width = 0.0f;
    std::size_t lastSpace = std::string::npos;
    for (std::size_t j = 0; j < tokens.size(); ++j) {
        const Token& t = tokens[j];
        if (t.kind == Token::Break) {
            finish(j);
            begin = j + 1;
            width = 0.0f;
            lastSpace = std::string::npos;
            continue;
        }
        width += advanceOf(t);
        if (t.kind == Token::Char && t.codepoint == U' ') lastSpace = j;
        // The last test keeps a leading space from making an empty line; a word with no space
        // before it overruns the edge.
        if (wordWrap && rect.width > 0.0f && width > rect.width && lastSpace != std::string::npos &&
            lastSpace > begin) {
            finish(lastSpace);
            // The space belongs to neither line; the tokens after it, up to j, move down and are
            // measured anew.
            begin = lastSpace + 1;
            lastSpace = std::string::npos;
            width = 0.0f;
            for (std::size_t m = begin; m <= j; ++m) width += advanceOf(tokens[m]);
        }
    }
    // Runs even for empty text, which thus has one line and a preferred height of fontSize.
    finish(tokens.size());

    // --- Place the lines.
    float total = 0.0f, widest = 0.0f;
    for (const Line& l : lines) {
        total += fontSize * l.scale;
        widest = std::max(widest, l.width);
    }
    _preferred = Vector2(widest, total);
    const float va = VerticalAnchor(alignment), ha = HorizontalAnchor(alignment);
    // With the rectangle from -50 to 50 and total 40, middle gives 50 - 60 * 0.5 = 20, so the text
    // spans 20 to -20.
    float top = rect.y + rect.height - (rect.height - total) * (1.0f - va);
    for (const Line& l : lines) {
        const float lineHeight = fontSize * l.scale;
        const float baseline = top - font.Ascent() * k * l.scale;
        float pen = rect.x + (rect.width - l.width) * ha;
        for (std::size_t j = l.begin; j < l.end; ++j) {
            const Token& t = tokens[j];
            if (t.kind == Token::SpriteRef) {
                const float s = fontSize * t.scale;
                // An index past the set draws nothing but still takes its width below.
                if (t.sprite < static_cast<int>(sprites.size())) {
                    const Sprite& sp = sprites[static_cast<std::size_t>(t.sprite)];
                    // Sprites sit on the line like a capital letter, a little below the baseline.
                    const float bottom = baseline + font.Descent() * k * t.scale * 0.5f;
                    _pieces.push_back({{pen + s * 0.025f, bottom},
                                       {pen + s * 1.025f, bottom + s},
                                       sp.uvMin,
                                       sp.uvMax,
                                       sp.texture,
                                       true,
                                       0});
                }
                pen += advanceOf(t);
                continue;
            }
            const Glyph* g = font.Find(t.codepoint);
            if (!g) continue;
            const float gk = k * t.scale;
            // Glyphs without area, such as a space, only move the pen.
            if (g->max.x > g->min.x && g->max.y > g->min.y)
                _pieces.push_back({{pen + g->min.x * gk, baseline + g->min.y * gk},
                                   {pen + g->max.x * gk, baseline + g->max.y * gk},
                                   g->uvMin,
                                   g->uvMax,
                                   &atlas.Texture(),
                                   false,
                                   t.codepoint});
            pen += g->advance * gk;
        }
        top -= lineHeight;
    }
}

void Text::Populate(Batch2D& batch) const {
    const Vector4 colour = DrawColor();
    RectTransform* rt = Rect();
    if (colour.a <= 0.0f || !rt) return;
    const auto& pieces = Layout();
    if (pieces.empty()) return;
    // Pieces are in the element's own space, so moving or turning it changes this matrix and needs
    // no new layout.
    const Affine2D m = rt->LocalToScreen();
    for (const Piece& p : pieces) {
        // Icons keep their own colours; only the text's alpha fades them.
        const Vector4 c = p.isSprite ? Vector4(1.0f, 1.0f, 1.0f, colour.a) : colour;
        AddQuad(batch, m, p.texture, p.min, p.max, p.uvMin, p.uvMax, c);
    }
}

void AppendPlainText(Batch2D& batch, std::string_view text, const Vector2& topLeft, float size, const Vector4& colour) {
    UIAtlas& atlas = UIAtlas::Shared();
    const Font& font = atlas.GetFont();
    if (!font.Loaded()) return;
    const float k = size / (font.Ascent() - font.Descent());
    // The pen runs along the baseline, one ascent below the top; each newline drops it by size,
    // the full line height.
    Vector2 pen(topLeft.x, topLeft.y - font.Ascent() * k);
    const std::uint32_t c = PackColor(colour);
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == U'\n') {
            pen = Vector2(topLeft.x, pen.y - size);
            continue;
        }
        const Glyph* g = font.Find(cp);
        if (!g) continue;
        const Vector2 lo = pen + g->min * k, hi = pen + g->max * k;
        const Vector2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        if (hi.x > lo.x) batch.Quad(&atlas.Texture(), corners, g->uvMin, g->uvMax, c);
        pen.x += g->advance * k;
    }
}

}  // namespace engine
