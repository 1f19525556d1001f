// The three walks of one bed: built once by the customer scheduler and shared, unchanged, with every customer
// sent to that bed. Every point lies on the floor (height 0).
#pragma once

#include "engine/core/Math.h"

namespace game {

// The walk in: through the start, first and second waypoints, along the corridor, beside the bed, onto it.
struct BeforeMovePositions {
    engine::Vector3 pos1{0.0f}, pos2{0.0f}, pos3{0.0f}, pos4{0.0f}, pos5{0.0f}, pos6{0.0f};
};

// The walk out: off the bed's other side, past the cashier, out along the second lane.
struct AfterMovePositions {
    engine::Vector3 pos1{0.0f}, pos2{0.0f}, pos3{0.0f}, pos4{0.0f}, pos5{0.0f}, pos6{0.0f};
};

// The give-up walk of a VIP nobody served: back to the corridor and out without passing the cashier.
struct ReturnMovePositions {
    engine::Vector3 pos1{0.0f}, pos2{0.0f}, pos3{0.0f}, pos4{0.0f}, pos5{0.0f};
};

}  // namespace game
