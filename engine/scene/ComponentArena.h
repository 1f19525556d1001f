// Where components live: one arena per concrete class, handing out slots from chunks in the order they are
// asked for. The components a phase calls are then neighbours in memory, in creation order, rather than
// scattered between objects, strings and idle components of other classes, so a walk over them streams.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::internal {

class ComponentArena {
public:
    ComponentArena(std::size_t size, std::size_t align);
    ~ComponentArena();
    ComponentArena(const ComponentArena&) = delete;
    ComponentArena& operator=(const ComponentArena&) = delete;

    // Room for one object of the arena's class: the slot freed last if there is one, else the next new slot.
    void* Allocate();
    void Free(void* slot) noexcept;

    std::size_t Stride() const { return _stride; }
    std::size_t LiveCount() const { return _live; }
    // Slots made so far, used or free. Chunks are kept: the next scene fills them again from the first.
    std::size_t SlotCount() const { return _slots; }
    // False where the sanitizer's own allocator must see every component, so that a use after free stays
    // detectable; each component is then an allocation of its own.
    static constexpr bool Pooled =
#if defined(__SANITIZE_ADDRESS__)
        false;
#else
        true;
#endif

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct Chunk {
        char* begin;
        std::size_t slots;
    };
    void NextChunk();

    std::size_t _size;
    std::size_t _align;
    std::size_t _stride;
    std::size_t _chunkSlots;  // slots of the next new chunk; doubles up to a cap
    FreeSlot* _free = nullptr;
    std::size_t _current = 0;  // chunks before this one are handed out; its unused tail is [_next, _end)
    char* _next = nullptr;
    char* _end = nullptr;
    std::vector<Chunk> _chunks;
    std::size_t _slots = 0;
    std::size_t _live = 0;
};

// T's arena. Never destroyed: a scene torn down during static destruction still frees into it.
template <typename T>
ComponentArena& ArenaOf() {
    static ComponentArena* const arena = new ComponentArena(sizeof(T), alignof(T));
    return *arena;
}

}  // namespace engine::internal
