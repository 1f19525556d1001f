/*
 * Keeps the desktop settings as one JSON object in PlayerPrefs. Loading starts from the defaults
 * and takes each field only if it has the right form, so one bad field is reported without losing
 * the other. Saving reads the stored object again and changes it in place instead of building a
 * new one.
 */
#include "engine/platform/DesktopSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/StoredObject.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

namespace {}  // namespace

DesktopSettings DesktopSettings::Load() {
    DesktopSettings s;
    std::string why;
    const auto j = ReadStoredObject(PlayerPrefsKey, &why);
    // A missing record leaves why empty, so only a record that exists but cannot be read is warned
    // about.
    if (!why.empty()) {
        Log::Warning("The desktop settings ({}) could not be read: {}; using the defaults", PlayerPrefsKey, why);
        return s;
    }
    if (!j) return s;
    if (auto it = j->find("batteryMode"); it != j->end()) {
        if (it->is_boolean()) {
            s.batteryMode = it->get<bool>();
        } else {
            Log::Warning("The desktop settings ({}) have a batteryMode that is not true or false ({}); it is off",
                         PlayerPrefsKey, it->dump());
        }
    }
    if (auto it = j->find("quality"); it != j->end()) {
        if (it->is_string() && IsQuality(it->get<std::string>())) {
            s.quality = it->get<std::string>();
        } else {
            Log::Warning("The desktop settings ({}) have a quality that is not low, medium or high ({}); using {}",
                         PlayerPrefsKey, it->dump(), DefaultQuality);
        }
    }
    return s;
}

bool DesktopSettings::Save() const {
    std::string why;
    // Starting from the stored object keeps unknown fields and their order; with no readable
    // record it starts from an empty object.
    nlohmann::ordered_json j = ReadStoredObject(PlayerPrefsKey, &why).value_or(nlohmann::ordered_json::object());
    j["batteryMode"] = batteryMode;
    // The default stays implicit, so records written before there was a choice keep their shape.
    if (quality != DefaultQuality || j.contains("quality")) j["quality"] = quality;
    return PlayerPrefs::SetString(PlayerPrefsKey, j.dump());
}

int DesktopSettings::FrameCap(std::optional<int> requested) const {
    // A request wins over the battery mode: 144 gives 144, while 0 and -5 both give 0, uncapped.
    if (requested) return *requested > 0 ? *requested : 0;
    return batteryMode ? BatteryFramesPerSecond : FramesPerSecond;
}

}  // namespace engine
