// The game context's pieces; it sits above every subsystem, which reaches its own piece through the
// forward-declared accessors of game/core/GameContext.h.
#include "game/core/GameContext.h"

#include <optional>

#include "engine/core/EngineContext.h"
#include "game/core/MasterData.h"
#include "game/core/NumberFormat.h"
#include "game/core/ObjectPoolManager.h"
#include "game/publishing/PublishingState.h"
#include "game/sound/SoundManager.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace game {

struct GameContext::Pieces {
    PermanentStore progress;
    PermanentStoreCounts progressCounts;
    ConfigStore settings;
    MasterDataTables master;
    PoolRegistry pools;
    NumberCulture culture;
    PublishingState publishing;
    // Declared last so it goes first: its holder object and clips go while the rest still stands.
    std::unique_ptr<SoundManager> sound;
};

GameContext::GameContext() : _pieces(std::make_unique<Pieces>()), _progress(&_pieces->progress), _previous(_current) {
    _current = this;
}

GameContext::~GameContext() {
    _pieces->sound.reset();
    if (_current == this) _current = _previous;
}

void GameContext::FailWithoutCurrent() {
    engine::FailWithoutContext(
        "No game context: make a game::GameContext (tests: testing_support::FreshGameState) first");
}

PermanentStoreCounts& GameContext::ProgressCounts() {
    return _pieces->progressCounts;
}
ConfigStore& GameContext::Settings() {
    return _pieces->settings;
}
MasterDataTables& GameContext::Master() {
    return _pieces->master;
}
PoolRegistry& GameContext::Pools() {
    return _pieces->pools;
}
NumberCulture& GameContext::Culture() {
    return _pieces->culture;
}
PublishingState& GameContext::Publishing() {
    return _pieces->publishing;
}

SoundManager& GameContext::Sound() {
    if (!_pieces->sound) _pieces->sound = std::make_unique<SoundManager>();
    return *_pieces->sound;
}

}  // namespace game
