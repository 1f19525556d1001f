// The carried stack of columns, shared by the player and the assistants: where the i-th item sits, how it
// gets there, and which boxes show what they hold.
#pragma once

#include <functional>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game::stack {

// The slot of the index-th item in columns `stackHeight` high, in the carrier's container space.
engine::Vector3 SlotPosition(int index, int stackHeight);

// Puts the item at its slot, upright and at full size: at once, or in a linear move over `seconds`. A move
// still running on it is dropped, with its completion. `onComplete` runs when the item is in place.
void Place(engine::Transform& item, int index, int stackHeight, bool skipMotion, float seconds,
           std::function<void()> onComplete = {});

// A box shows its contents on the top of each column and on the last item carried.
bool ShowsContents(int index, int count, int stackHeight);

}  // namespace game::stack
