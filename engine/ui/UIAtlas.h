// The one texture every UI element draws from: a white texel, the baked font and the game's icons.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"

namespace engine {

// The icons drawn at start-up, in the order of the default sprite set that `<sprite=N>` indexes.
// Disc is a plain white circle for round gauges and markers, tinted by the image's colour; the button symbols
// from Gear on are white, for the button's colour to show around them.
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
    Gear,
    SoundOn,
    SoundOff,
    VibrationOn,
    VibrationOff,
    Close,
    RoundedBox,  // a white rounded square for sliced panels and buttons (its border is the corner)
    Count
};

class UIAtlas {
public:
    // Built on first use; the font is looked for in the usual system places.
    static UIAtlas& Shared();
    // Where the shared atlas keeps what it drew for the next start (empty: it draws every time). Set before the
    // first Shared().
    static void SetCacheDirectory(std::filesystem::path directory);
    // Whether the shared atlas keeps its pixels (true by default). A run that draws nothing needs only the
    // glyphs' and icons' places, so its atlas never paints the megabytes of pixels and neither reads nor writes
    // the cache. Set before the first Shared().
    static void SetKeepsPixels(bool keep);
    // Whether atlases drawn from now on keep what they drew for the next start only when WritePendingCache asks,
    // instead of at once (false by default). A window's start asks once its first frame is shown: writing the
    // megabytes while the first scene was built held that frame back.
    static void SetCacheWritesLater(bool later);

    // An atlas of its own (tests); drawn, or read from `cacheDirectory` when a cache there was made from the
    // same font by the same executable.
    explicit UIAtlas(std::filesystem::path cacheDirectory, bool keepPixels = true);
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;
    // Brings back pixels a renderer let go of (Texture2D::ReleasePixels) once it held them: read from the
    // cache, or drawn again. For whatever draws the atlas next, in another context.
    void EnsurePixels();
    // Writes the cache a drawing left for later (see SetCacheWritesLater), if its pixels are still here.
    void WritePendingCache();
    // The cache file for the current resolution ("" without a cache directory).
    std::filesystem::path CacheFile() const;

    Texture2D& Texture() { return _texture; }
    const Texture2D& Texture() const { return _texture; }
    const Font& GetFont() const { return _font; }
    // Solid colour: a patch of white texels.
    Vector2 WhiteUv() const { return _whiteUv; }
    const Sprite& GetIcon(Icon icon) const { return _icons[static_cast<std::size_t>(icon)]; }
    // The default sprite set of texts (index N of `<sprite=N>`).
    const std::vector<Sprite>& Icons() const { return _icons; }

    // The UI is drawn at `pixelsPerUnit` screen pixels per canvas unit (the largest screen canvas's scale):
    // the font and icons are drawn again at a finer resolution when they would otherwise be stretched. The
    // resolution only grows, so a window dragged back and forth does not redraw them each time; sprites keep
    // their texture coordinates, laid-out texts see a new Generation and lay themselves out again.
    void FitDrawScale(float pixelsPerUnit);
    // Atlas pixels per canvas unit at which the font and icons are drawn (1.5 at first).
    float Resolution() const { return _resolution; }
    // Grows each time the atlas is drawn again.
    int Generation() const { return _generation; }

private:
    void Build();
    void LayOutIcons();  // the sprite table; DrawIcons draws what it points at
    void DrawIcons();
    // What the cache is made from: the font file and this executable (whose drawing code made it).
    std::uint64_t CacheKey(const std::filesystem::path& font) const;
    bool ReadCache(std::uint64_t key);
    void WriteCache(std::uint64_t key, const std::filesystem::path& file) const;

    std::filesystem::path _cacheDirectory;
    bool _keepPixels = true;
    // Drawn, its cache not yet written: the key, and the file of the resolution it was drawn at.
    std::optional<std::pair<std::uint64_t, std::filesystem::path>> _pendingCache;
    float _resolution = 1.5f;
    int _generation = 0;
    Texture2D _texture;
    Font _font;
    Vector2 _whiteUv{0.0f};
    std::vector<Sprite> _icons;
};

}  // namespace engine
