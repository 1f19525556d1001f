// The one texture every UI element draws from: a white texel, the baked font and the game's icons.
#pragma once

#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"

namespace engine {

// The icons drawn at start-up, in the order of the default sprite set that `<sprite=N>` indexes.
// Disc is a plain white circle for round gauges and markers, tinted by the image's colour.
enum class Icon {
    Money = 0,
    FieldItem1,
    FieldItem2,
    FieldItem3,
    FieldItem4,
    Grade1,
    Grade2,
    Grade3,
    Disc,
    Hand,
    Count
};

class UIAtlas {
public:
    // Built on first use; the font is looked for in the usual system places.
    static UIAtlas& Shared();

    Texture2D& Texture() { return _texture; }
    const Font& GetFont() const { return _font; }
    // Solid colour: a patch of white texels.
    Vector2 WhiteUv() const { return _whiteUv; }
    const Sprite& GetIcon(Icon icon) const { return _icons[static_cast<std::size_t>(icon)]; }
    // The default sprite set of texts (index N of `<sprite=N>`).
    const std::vector<Sprite>& Icons() const { return _icons; }

private:
    UIAtlas();
    void DrawIcons();

    Texture2D _texture;
    Font _font;
    Vector2 _whiteUv{0.0f};
    std::vector<Sprite> _icons;
};

}  // namespace engine
