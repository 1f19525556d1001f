// The heap figures a long run prints, and handing freed memory back: both must show what really happens to the
// process's memory, or a soak could neither see a leak nor tell the allocator's share from the game's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Heap.h"

using namespace engine;

namespace {

long ResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// Touches every page, so the memory is resident and the allocation cannot be left out.
std::unique_ptr<char[]> Touched(std::size_t bytes) {
    std::unique_ptr<char[]> block(new char[bytes]);
    std::memset(block.get(), 1, bytes);
    return block;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool OwnAllocator = true;  // the sanitizer's allocator, which the C library's figures do not see
#else
constexpr bool OwnAllocator = false;
#endif

}  // namespace

TEST(HeapTest, LargeBlocksCountAsLiveAndKeepPagesOfTheirOwnAfterABiggerOneWasFreed) {
    if (OwnAllocator || !heap::Read()) GTEST_SKIP() << "the C library gives no heap figures here";
    heap::KeepLargeBlocksApart();
    // A freed block of megabytes would otherwise raise the bound for blocks of their own to its size.
    Touched(16 << 20).reset();

    const long before = heap::Read()->liveKb;
    auto block = Touched(2 << 20);
    EXPECT_GE(heap::Read()->liveKb - before, 2000);
    const long resident = ResidentKb();
    block.reset();
    EXPECT_LE(heap::Read()->liveKb - before, 100);
    // Back to the system at once, without a trim: it had pages of its own.
    EXPECT_LE(ResidentKb(), resident - 1500);
}

TEST(HeapTest, FreedSmallBlocksGoBackToTheSystemOnlyWhenHandedBack) {
    if (OwnAllocator || !heap::Read()) GTEST_SKIP() << "the C library gives no heap figures here";
    // A scene's worth of small objects, freed with one still held at the end of the heap, as a scene load
    // leaves the objects that survive it: the allocator keeps the freed pages.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 120000; ++i) blocks.push_back(Touched(200));
    auto pin = Touched(200);
    blocks.clear();
    blocks.shrink_to_fit();
    EXPECT_GE(heap::Read()->freeKb, 20000);
    const long kept = ResidentKb();

    heap::ReturnFreedPages();
    EXPECT_LE(ResidentKb(), kept - 15000);
}
