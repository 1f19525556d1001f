/*
 * Counts a factory as unlocked from grade 1; without a record it stays locked.
 */
#include "game/contribution/BaseFactory.h"

namespace game {

bool BaseFactory::IsUnlocked() const {
    const BaseFactoryState* state = State();
    return state && state->grade > 0;
}

}  // namespace game
