// The floors a player meets, stage by stage. Walked when the game is built, so that the navigation mesh of
// each stage's start, and of each opening in the order the prices give, ships with the game instead of being
// baked on the player's machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

struct StageFloorWalk {
    struct Floor {
        std::string name;     // "stage 2 with Area 1 Bed Room 2 open"
        std::uint64_t key{};  // the mesh cache's key of its mesh
    };
    int stages = 0;             // stages loaded
    std::vector<Floor> floors;  // each stage's start and each area opening, in the order met
    std::string why;            // what stopped the walk; empty when every floor got its mesh
};

// Loads every stage as a player who cleared the one before finds it, then opens its areas one at a time,
// always the cheapest one on offer, as a player following the stage (and the autoplay bot) does. Every floor
// on the way is baked by the stage's own navigation surface, so the mesh cache ends up holding them all.
// Needs the game's scenes registered, a game context and a preferences store of its own (it plays the stages
// through the stored record).
StageFloorWalk WalkStageFloors(engine::Engine& engine);
// The same walk in an engine and a game context of its own, on a store in memory that goes with them (the
// player's saves are not touched). The resources must point at the game's assets; an exception on the way is
// what stopped the walk.
StageFloorWalk WalkStageFloorsApart();

}  // namespace game
