// Named moments of play a screenshot can wait for, so a bot-driven run takes the same picture every time:
// an area opening, a busy shop, the clear panel, the end of a standstill.
#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/Ref.h"

namespace engine {
class Scene;
}

namespace game {

class Game;

enum class ShotMoment {
    AreaOpen,    // an area has just opened (its burst and the focus on what it unlocks)
    Busy,        // several beds open and customers at them
    Clear,       // the clear panel is up
    Standstill,  // the shop stood still and a bed has just asked for something carried
};

std::optional<ShotMoment> ParseShotMoment(std::string_view name);
// The names ParseShotMoment takes, for messages.
inline constexpr const char* ShotMomentNames = "area-open, busy, clear, standstill";

class ShotMomentWatch {
public:
    explicit ShotMomentWatch(ShotMoment moment) : _moment(moment) {}
    // A busy shop: this many beds open, and this many customers in the shop at once.
    int busyBeds = 3;
    int busyCustomers = 4;

    // Looks at the scene after a frame; true from the first frame the moment has come, on.
    bool Update(const engine::Scene& scene);
    bool Seen() const { return _seen; }

private:
    ShotMoment _moment;
    bool _seen = false;
    engine::Ref<Game> _game;  // the stage the open areas were counted in
    int _openAtStart = 0;
};

}  // namespace game
