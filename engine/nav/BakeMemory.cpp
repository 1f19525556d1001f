#include "engine/nav/BakeMemory.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace engine::nav_memory {

namespace {

// Each block starts with its capacity; the header keeps malloc's alignment for what follows.
struct alignas(std::max_align_t) Header {
    std::size_t capacity;
};

struct Kept {
    Header* block;
    std::size_t capacity;
    unsigned bake;  // the bake it was freed in
};

struct State {
    std::mutex mutex;
    std::vector<Kept> kept;
    std::size_t keptBytes = 0;
    unsigned bake = 0;
    // A bake of the shop's floor frees about 3.2 MB of big blocks; one bake's worth is kept, and a bigger
    // floor's extra blocks go back as before.
    std::size_t limit = 4 * 1024 * 1024;
};

// Never destroyed: Detour frees its last blocks when the scenes go, which may be after static destruction.
State& S() {
    static State* state = new State;
    return *state;
}

// Big requests are rounded up to an eighth of their power of two, so that a grid array a little bigger than
// last bake's (an area opened) still fits a kept block.
std::size_t RoundUp(std::size_t size) {
    if (size < MinKeptBlock) return size;
    std::size_t top = MinKeptBlock;
    while (top < size) top <<= 1;
    const std::size_t step = top / 16;
    return (size + step - 1) / step * step;
}

void* RecastAllocate(std::size_t size, rcAllocHint) {
    return Allocate(size);
}

void* DetourAllocate(std::size_t size, dtAllocHint) {
    return Allocate(size);
}

}  // namespace

void Install() {
    static const bool installed = [] {
        rcAllocSetCustom(RecastAllocate, Free);
        dtAllocSetCustom(DetourAllocate, Free);
        return true;
    }();
    (void)installed;
}

void* Allocate(std::size_t size) {
    const std::size_t capacity = RoundUp(size);
    if (capacity >= MinKeptBlock) {
        State& s = S();
        std::lock_guard lock(s.mutex);
        // The smallest kept block that fits, and not one more than twice the size asked for.
        auto best = s.kept.end();
        for (auto it = s.kept.begin(); it != s.kept.end(); ++it)
            if (it->capacity >= capacity && it->capacity <= 2 * capacity &&
                (best == s.kept.end() || it->capacity < best->capacity))
                best = it;
        if (best != s.kept.end()) {
            Header* h = best->block;
            s.keptBytes -= best->capacity;
            *best = s.kept.back();
            s.kept.pop_back();
            return h + 1;
        }
    }
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + capacity));
    if (!h) return nullptr;
    h->capacity = capacity;
    return h + 1;
}

void Free(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->capacity >= MinKeptBlock) {
        State& s = S();
        std::lock_guard lock(s.mutex);
        if (s.keptBytes + h->capacity <= s.limit) {
            s.kept.push_back({h, h->capacity, s.bake});
            s.keptBytes += h->capacity;
            return;
        }
    }
    std::free(h);
}

void BeginBake() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    ++s.bake;
}

void EndBake() {
    State& s = S();
    std::vector<Kept> unused;
    {
        std::lock_guard lock(s.mutex);
        auto stale = std::partition(s.kept.begin(), s.kept.end(), [&s](const Kept& k) { return k.bake == s.bake; });
        for (auto it = stale; it != s.kept.end(); ++it) {
            s.keptBytes -= it->capacity;
            unused.push_back(*it);
        }
        s.kept.erase(stale, s.kept.end());
    }
    for (const Kept& k : unused) std::free(k.block);
}

void Release() {
    State& s = S();
    std::vector<Kept> kept;
    {
        std::lock_guard lock(s.mutex);
        kept.swap(s.kept);
        s.keptBytes = 0;
    }
    for (const Kept& k : kept) std::free(k.block);
}

std::size_t KeptBytes() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.keptBytes;
}

std::size_t Limit() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.limit;
}

void SetLimit(std::size_t bytes) {
    State& s = S();
    std::vector<Kept> dropped;
    {
        std::lock_guard lock(s.mutex);
        s.limit = bytes;
        // Over the new limit: the biggest blocks go first.
        std::sort(s.kept.begin(), s.kept.end(), [](const Kept& a, const Kept& b) { return a.capacity < b.capacity; });
        while (s.keptBytes > s.limit) {
            dropped.push_back(s.kept.back());
            s.keptBytes -= s.kept.back().capacity;
            s.kept.pop_back();
        }
    }
    for (const Kept& k : dropped) std::free(k.block);
}

}  // namespace engine::nav_memory
