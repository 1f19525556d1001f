// What must hold at every frame whatever the input did: the player's backpack agrees with its stock and its
// capacity, and the progress record and the settings as stored load, read back to the same text and are what a
// restart would go on from; the progress record holds no negative count.
// Each check answers with the first thing wrong, in words, or an empty string.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace game {
class Player;
}

namespace game::autoplay {

// Counts ≥ 0, the field items together within the capacity, and one backpack object per unit of each kind.
std::string CheckBackpack(const Player& player);

// The stored progress record and settings, each read again only when its text changed since the last look.
class RecordWatch {
public:
    std::string Check();
    long Checked() const { return _checked; }

private:
    std::string _progress, _settings;
    long _checked = 0;
};

// The backpack of the scene's player (none loaded: nothing to check) and the stored record.
class ShopInvariants {
public:
    std::string Check(engine::Scene& scene);
    long RecordsChecked() const { return _record.Checked(); }

private:
    RecordWatch _record;
};

}  // namespace game::autoplay
