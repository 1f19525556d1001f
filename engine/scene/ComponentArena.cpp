#include "engine/scene/ComponentArena.h"

#include <algorithm>
#include <new>

namespace engine::internal {

namespace {
// A class with one or two instances (a manager, the camera brain) costs about a kilobyte; a class with
// thousands grows by chunks of 64 KB, few enough to keep and large enough to stream through.
constexpr std::size_t FirstChunkBytes = 1024;
constexpr std::size_t MaxChunkBytes = 64 * 1024;
}  // namespace

ComponentArena::ComponentArena(std::size_t size, std::size_t align)
    : _size(size),
      _align(std::max(align, alignof(FreeSlot))),
      // Every slot keeps the class's alignment and can hold the free list's link.
      _stride((std::max(size, sizeof(FreeSlot)) + _align - 1) / _align * _align),
      _chunkSlots(std::max<std::size_t>(1, FirstChunkBytes / _stride)) {}

ComponentArena::~ComponentArena() {
    for (const Chunk& chunk : _chunks) ::operator delete(chunk.begin, std::align_val_t(_align));
}

void* ComponentArena::Allocate() {
    if constexpr (!Pooled) {
        void* p = ::operator new(_size, std::align_val_t(_align));
        ++_live;
        return p;
    }
    void* slot;
    if (_free) {
        slot = _free;
        _free = _free->next;
    } else {
        if (_next == _end) NextChunk();
        slot = _next;
        _next += _stride;
    }
    ++_live;
    return slot;
}

void ComponentArena::Free(void* slot) noexcept {
    if (!slot) return;
    --_live;
    if constexpr (!Pooled) {
        ::operator delete(slot, std::align_val_t(_align));
        return;
    }
    if (_live == 0) {
        // Everything is back (a scene was unloaded): hand the slots out again from the start, in order,
        // rather than in the reverse order the free list would give.
        _free = nullptr;
        _current = 0;
        _next = _end = nullptr;
        if (!_chunks.empty()) {
            _next = _chunks[0].begin;
            _end = _next + _chunks[0].slots * _stride;
        }
        return;
    }
    // Freed last, handed out first: a pooled object coming back finds its old slot, likely still in cache.
    auto* f = static_cast<FreeSlot*>(slot);
    f->next = _free;
    _free = f;
}

void ComponentArena::NextChunk() {
    if (_current + 1 < _chunks.size()) {
        const Chunk& chunk = _chunks[++_current];
        _next = chunk.begin;
        _end = _next + chunk.slots * _stride;
        return;
    }
    // Room in the list first, so that a failure leaves the arena as it was.
    _chunks.reserve(_chunks.size() + 1);
    char* begin = static_cast<char*>(::operator new(_chunkSlots* _stride, std::align_val_t(_align)));
    _chunks.push_back({begin, _chunkSlots});
    _current = _chunks.size() - 1;
    _next = begin;
    _end = begin + _chunkSlots * _stride;
    _slots += _chunkSlots;
    if (_chunkSlots * 2 * _stride <= MaxChunkBytes) _chunkSlots *= 2;
}

}  // namespace engine::internal
