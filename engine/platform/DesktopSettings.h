// Settings only a desktop has, kept as their own small record under their own preference key: the game's
// settings record is the same on every platform and has exactly its own fields.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct DesktopSettings {
    static constexpr const char* PlayerPrefsKey = "DesktopSettings";
    static constexpr int FramesPerSecond = 60;
    static constexpr int BatteryFramesPerSecond = 30;

    bool batteryMode = false;  // the window draws at BatteryFramesPerSecond instead of FramesPerSecond
    // How the window draws: "low" (no multisampling, 1024² shadows), "medium" (2×, 1024²) or "high" (4×,
    // 2048²). Low by default: the flat-shaded shop looks nearly the same without multisampling, which at the
    // phone layout's size costs two frames' worth of buffers (15 MB) and a resolve every frame, and on a
    // software renderer a slower first frame; the 2048² shadow pass alone costs such a renderer most of a frame.
    std::string quality = DefaultQuality;
    static constexpr const char* DefaultQuality = "low";
    static bool IsQuality(const std::string& name) { return name == "low" || name == "medium" || name == "high"; }
    int MsaaSamples() const { return quality == "high" ? 4 : quality == "low" ? 0 : 2; }
    int ShadowMapSize() const { return quality == "high" ? 2048 : 1024; }

    // The stored record, or the defaults where there is none; an unreadable one is reported (naming the
    // key and what was wrong) and left as it is in the store.
    static DesktopSettings Load();
    // Keeps any field this version does not know, so a newer version's record survives an older game.
    // False when the store would not take it.
    bool Save() const;

    // The window's frame cap: `requested` when given (0 = uncapped), else by the battery mode.
    int FrameCap(std::optional<int> requested) const;
};

}  // namespace engine
