#include "engine/core/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::heap {

std::optional<Usage> Read() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    Usage usage;
    usage.liveKb = static_cast<long>((info.uordblks + info.hblkhd) / 1024);
    usage.freeKb = static_cast<long>(info.fordblks / 1024);
    return usage;
#else
    return std::nullopt;
#endif
}

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    // Setting the bound at all is what stops it from moving; 128 kB is the allocator's own starting value.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void ReturnFreedPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine::heap
