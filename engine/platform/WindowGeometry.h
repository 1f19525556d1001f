// Where the desktop window was and how big, kept under its own preference key so the next run opens it there;
// and where a window opens when nothing sensible was kept.
#pragma once

#include <optional>
#include <vector>

namespace engine {

struct WindowRect {
    int x = 0, y = 0;           // top-left, desktop pixels
    int width = 0, height = 0;  // window points
    bool operator==(const WindowRect&) const = default;
};

struct WindowGeometry {
    static constexpr const char* PlayerPrefsKey = "WindowGeometry";
    static constexpr int MinSide = 64;
    static constexpr int MaxSide = 16384;
    // Of a kept window at least this much must lie on a display for it to open there again.
    static constexpr int MinVisible = 96;

    WindowRect rect;

    // The kept geometry, or nothing when none was kept; an unreadable or impossible one is reported (naming the
    // key and what was wrong) and ignored.
    static std::optional<WindowGeometry> Load();
    // Keeps any field this version does not know. False when the store would not take it.
    bool Save() const;

    // The phone layout's shape at most 90% of the display's usable height (and width), no taller than the layout.
    static WindowRect Default(const WindowRect& usable, int layoutWidth, int layoutHeight);
    // Where to open: `kept` when enough of it lies on one of `usable` (the displays' usable bounds, the primary
    // first), shrunk to fit and moved fully onto that display; else Default on the primary display. With no
    // display known, `kept` as it is or the layout's own size.
    static WindowRect Place(const std::optional<WindowRect>& kept, const std::vector<WindowRect>& usable,
                            int layoutWidth, int layoutHeight);
};

}  // namespace engine
