// How the scene's tables of every object and component grow.
#pragma once

#include <algorithm>
#include <cstddef>

namespace engine::internal {

// Room for one more, grown by an eighth instead of doubled: the tables hold a slot for each object or
// component the biggest stage has at once (some 33,000 in the shop), and doubling would keep up to twice
// that for the rest of the run.
template <typename Table>  // a std::vector or the registry's own GrowingTable
void MakeRoomForOne(Table& table) {
    if (table.size() < table.capacity()) return;
    table.reserve(table.capacity() + std::max<std::size_t>(table.capacity() / 8, 1024));
}

}  // namespace engine::internal
