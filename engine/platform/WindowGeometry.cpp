/*
 * Restores, saves and chooses the desktop window's rectangle. Load turns the stored JSON object
 * into a checked rectangle, and Save writes the four numbers back under the same key. Place
 * settles where to open: it compares a kept rectangle with the displays through Overlap, fits it
 * to the best one, and falls back to Default when none qualifies. Default and Place work on their
 * arguments alone and touch no storage.
 */
#include "engine/platform/WindowGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/StoredObject.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

namespace {

// Length shared along one axis. Rectangles that miss each other give a negative hi - lo, which
// becomes 0: spans 0..100 and 80..200 share 20, spans 0..100 and 150..200 share 0.
int Overlap(const WindowRect& a, const WindowRect& b, bool horizontal) {
    const int lo = horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y);
    const int hi = horizontal ? std::min(a.x + a.width, b.x + b.width) : std::min(a.y + a.height, b.y + b.height);
    return std::max(0, hi - lo);
}

}  // namespace

std::optional<WindowGeometry> WindowGeometry::Load() {
    std::string why;
    const auto j = ReadStoredObject(PlayerPrefsKey, &why);
    auto reject = [](const std::string& what) {
        Log::Warning("The window geometry ({}) could not be read: {}; the window opens at its default place",
                     PlayerPrefsKey, what);
        return std::nullopt;
    };
    // A filled `why` means something was stored but unusable, so it is logged; a first run with
    // nothing kept returns quietly below.
    if (!why.empty()) return reject(why);
    if (!j) return std::nullopt;
    WindowGeometry g;
    int* fields[] = {&g.rect.x, &g.rect.y, &g.rect.width, &g.rect.height};
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto it = j->find(names[i]);
        if (it == j->end()) return reject(std::string("it has no ") + names[i]);
        // The limit also makes the cast to int lossless. Negative positions pass, since a display
        // may lie left of or above the primary one.
        if (!it->is_number_integer() || std::llabs(it->get<long long>()) > 1000000)
            return reject(std::string("its ") + names[i] + " is not a whole number of pixels (" + it->dump() + ")");
        *fields[i] = static_cast<int>(it->get<long long>());
    }
    if (g.rect.width < MinSide || g.rect.height < MinSide || g.rect.width > MaxSide || g.rect.height > MaxSide)
        return reject("its size " + std::to_string(g.rect.width) + " × " + std::to_string(g.rect.height) +
                      " is not a window's");
    return g;
}

bool WindowGeometry::Save() const {
    std::string why;
    // Starting from the stored object is what carries unknown fields over; an unreadable one is
    // replaced by a fresh object.
    nlohmann::ordered_json j = ReadStoredObject(PlayerPrefsKey, &why).value_or(nlohmann::ordered_json::object());
    j["x"] = rect.x;
    j["y"] = rect.y;
    j["width"] = rect.width;
    j["height"] = rect.height;
    return PlayerPrefs::SetString(PlayerPrefsKey, j.dump());
}

WindowRect WindowGeometry::Default(const WindowRect& usable, int layoutWidth, int layoutHeight) {
    const double aspect = static_cast<double>(std::max(layoutWidth, 1)) / std::max(layoutHeight, 1);
    // For a 720 × 1280 layout on 1920 × 1080 usable, h is 972 and w 546.75, giving a 546 × 972
    // window at (687, 54).
    double h = std::min(0.9 * usable.height, static_cast<double>(layoutHeight));
    double w = h * aspect;
    if (w > 0.9 * usable.width) {
        w = 0.9 * usable.width;
        h = w / aspect;
    }
    WindowRect r;
    r.width = std::max(MinSide, static_cast<int>(w));
    r.height = std::max(MinSide, static_cast<int>(h));
    r.x = usable.x + (usable.width - r.width) / 2;
    r.y = usable.y + (usable.height - r.height) / 2;
    return r;
}

WindowRect WindowGeometry::Place(const std::optional<WindowRect>& kept, const std::vector<WindowRect>& usable,
                                 int layoutWidth, int layoutHeight) {
    if (usable.empty()) return kept.value_or(WindowRect{0, 0, layoutWidth, layoutHeight});
    if (!kept) return Default(usable.front(), layoutWidth, layoutHeight);
    // The display most of it is on; a window left on a display that is gone, or dragged almost off, comes back.
    const WindowRect* best = nullptr;
    long bestArea = 0;
    for (const WindowRect& d : usable) {
        const int ox = Overlap(*kept, d, true), oy = Overlap(*kept, d, false);
        const long area = static_cast<long>(ox) * oy;
        // The strict comparison lets the earlier display win a tie.
        if (ox >= MinVisible && oy >= MinVisible && area > bestArea) {
            best = &d;
            bestArea = area;
        }
    }
    if (!best) return Default(usable.front(), layoutWidth, layoutHeight);
    WindowRect r = *kept;
    // The size is fitted before the position, so that the position's upper bound is worked out
    // from the final size. A window 500 wide kept at x 1800 on a 1920 wide display shows 120,
    // enough to stay, and moves to x 1420.
    r.width = std::clamp(r.width, MinSide, std::max(MinSide, best->width));
    r.height = std::clamp(r.height, MinSide, std::max(MinSide, best->height));
    r.x = std::clamp(r.x, best->x, best->x + best->width - r.width);
    r.y = std::clamp(r.y, best->y, best->y + best->height - r.height);
    return r;
}

}  // namespace engine
