/*
 * Defines the states as constants and hands them out by index through a table of pointers. Get
 * checks the index and then reads OrderedStates, so the table's order has to match the numbers
 * given to Make; nothing here compares the two.
 */
#include "game/stage/UnitedStates.h"

#include <string>

#include "engine/core/Errors.h"

namespace game {

namespace {
// Each state's index is its position in this list.
State Make(int index, const char* name) {
    return State{index, name};
}
}  // namespace

// A state moved or inserted needs its number and its place in OrderedStates changed together: Utah
// carries 2 and is the third pointer there.
const State UnitedStates::Maine = Make(0, "Maine");
const State UnitedStates::Illinois = Make(1, "Illinois");
const State UnitedStates::Utah = Make(2, "Utah");
const State UnitedStates::Minnesota = Make(3, "Minnesota");
const State UnitedStates::Washington = Make(4, "Washington");
const State UnitedStates::Kansas = Make(5, "Kansas");
const State UnitedStates::California = Make(6, "California");
const State UnitedStates::Texas = Make(7, "Texas");
const State UnitedStates::Tennessee = Make(8, "Tennessee");
const State UnitedStates::NewYork = Make(9, "New York");
const State UnitedStates::SouthDakota = Make(10, "South Dakota");
const State UnitedStates::Georgia = Make(11, "Georgia");
const State UnitedStates::Michigan = Make(12, "Michigan");
const State UnitedStates::Montana = Make(13, "Montana");
const State UnitedStates::Virginia = Make(14, "Virginia");
const State UnitedStates::Colorado = Make(15, "Colorado");
const State UnitedStates::Mississippi = Make(16, "Mississippi");
const State UnitedStates::Arizona = Make(17, "Arizona");
const State UnitedStates::Ohio = Make(18, "Ohio");
const State UnitedStates::Florida = Make(19, "Florida");

// The table holds addresses, so an entry is the same object as the named constant, not a copy of
// it.
const std::array<const State*, UnitedStates::Count>& UnitedStates::OrderedStates() {
    // Built on first use, after every state above exists.
    static const std::array<const State*, Count> ordered = {
        &Maine,    &Illinois,  &Utah,        &Minnesota,   &Washington, &Kansas,   &California,
        &Texas,    &Tennessee, &NewYork,     &SouthDakota, &Georgia,    &Michigan, &Montana,
        &Virginia, &Colorado,  &Mississippi, &Arizona,     &Ohio,       &Florida};
    return ordered;
}

const State& UnitedStates::Get(int index) {
    // The check comes before the cast to an unsigned index, where -1 would turn into a huge
    // position. With Count at 20, index 19 gives Florida and 20 throws.
    if (index < 0 || index >= Count) engine::ThrowArgumentOutOfRange("index", "no state at " + std::to_string(index));
    return *OrderedStates()[static_cast<std::size_t>(index)];
}

}  // namespace game
