// A label in the UI font with alignment, colour and two inline tags: <sprite=N> and <size=N%>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
    ENGINE_COMPONENT(Text, Graphic)
public:
    float fontSize = 36.0f;  // canvas units from the top of the line to the bottom
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wordWrap = false;
    bool richText = true;  // off: tags are shown as written
    // The sprites `<sprite=N>` picks from; empty means the game's icons (0 is the money symbol).
    std::vector<Sprite> spriteSet;

    const std::string& GetText() const { return _text; }
    // Re-lays the text out only when it changes.
    void SetText(std::string text);

    // One laid-out piece: a glyph or an inline sprite, in the element's own space (y up).
    struct Piece {
        Vector2 min{0.0f}, max{0.0f};
        Vector2 uvMin{0.0f}, uvMax{0.0f};
        const Texture2D* texture = nullptr;
        bool isSprite = false;
        char32_t codepoint = 0;
    };
    const std::vector<Piece>& Layout() const;
    // Width and height the text needs without wrapping, canvas units.
    Vector2 PreferredSize() const;
    // How many times the text has been laid out (a changed text, size or rectangle lays it out again).
    int LayoutCount() const { return _layoutCount; }

    void Populate(Batch2D& batch) const override;

protected:
    void AddOwnDrawInputs(DrawInputs& in) const override;

private:
    void Relayout() const;
    std::string _text;
    // Unique in the process to this text's current string (a text made where a destroyed one was has its own).
    static inline std::uint64_t _textRevisions = 0;
    std::uint64_t _textRevision = ++_textRevisions;
    mutable std::vector<Piece> _pieces;
    mutable Vector2 _preferred{0.0f};
    mutable bool _dirty = true;
    mutable int _layoutCount = 0;
    mutable Vector2 _laidSize{-1.0f};
    mutable float _laidFontSize = -1.0f;
    mutable TextAlignment _laidAlignment = TextAlignment::MiddleCenter;
    mutable bool _laidWrap = false;
    mutable bool _laidRich = true;
    mutable int _laidAtlas = -1;  // the atlas generation the pieces' texture coordinates are of
};

// Plain text straight into a batch, for overlays that have no UI tree (the debug line). `topLeft` in pixels.
void AppendPlainText(Batch2D& batch, std::string_view text, const Vector2& topLeft, float size, const Vector4& colour);

}  // namespace engine
