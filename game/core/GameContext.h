// The game's process state, behind one current pointer: the progress and settings stores, the sound
// manager, the master data, the pool registry and the culture numbers are written in. `main` and the test
// fixtures own it, made after the engine so it goes first. The static facades (PermanentStore::Instance,
// Sound, MasterData, ObjectPoolManager, NumberFormat) forward here, so game code never names it; a fresh
// context is a fresh game. A new piece (the publisher facade, the tutorial's or the debug menu's state) is
// one member of Pieces in game/GameContext.cpp and one accessor here.
#pragma once

#include <functional>
#include <memory>

namespace game {

class ConfigStore;
class PermanentStore;
class SoundManager;
struct MasterDataTables;
struct NumberCulture;
struct PermanentStoreCounts;
struct PoolRegistry;
class PublishingState;

class GameContext {
public:
    // Becomes the current context; the one current before comes back when this one goes.
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The context made last and still alive, or nullptr.
    static GameContext* Current() { return _current; }
    // The current context; without one, fails loudly (engine::MissingContextError) instead of reading nothing.
    // Inline, with the progress store below: every area and pay spot reads its record through them each frame.
    static GameContext& Get() {
        if (!_current) [[unlikely]]
            FailWithoutCurrent();
        return *_current;
    }

    PermanentStore& Progress() { return *_progress; }
    PermanentStoreCounts& ProgressCounts();
    ConfigStore& Settings();
    // Made on first use: it loads its clips from the resources and holds its sources in the scene.
    SoundManager& Sound();
    MasterDataTables& Master();
    PoolRegistry& Pools();
    NumberCulture& Culture();
    // The publisher facade's run: live facade, events, analytics queue, configuration.
    PublishingState& Publishing();

private:
    [[noreturn]] static void FailWithoutCurrent();

    struct Pieces;
    std::unique_ptr<Pieces> _pieces;
    PermanentStore* _progress;  // in `_pieces`, which lives as long as the context
    GameContext* _previous;
    static inline GameContext* _current = nullptr;
};

}  // namespace game
