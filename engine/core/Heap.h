// The C heap as a long run sees it: what is allocated, what is freed but kept, and handing freed pages back.
// Only the GNU C library tells or does these; elsewhere the figures are unknown and the calls do nothing.
#pragma once

#include <optional>

namespace engine::heap {

struct Usage {
    long liveKb = 0;  // allocated and not yet freed, large blocks of their own included
    long freeKb = 0;  // freed but kept by the allocator for later allocations
};

std::optional<Usage> Read();

// For the whole process, once at start: blocks of 128 kB and more get pages of their own, which go back to the
// system when freed. The allocator would otherwise raise that bound to the biggest block freed so far (a
// start-up image of megabytes), after which every large buffer lands in the shared heap and leaves a hole
// there each time it grows.
void KeepLargeBlocksApart();

// Hands the pages of freed memory back to the system: after a scene load, when the whole old scene has just
// been freed and the allocator would keep its pages for good.
void ReturnFreedPages();

}  // namespace engine::heap
