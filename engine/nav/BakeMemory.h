// Working memory for the navigation library. A bake allocates a few dozen arrays the size of the floor's
// grid and frees them again; from the system each would be fresh pages that fault in and are zeroed, every
// bake. Blocks freed here are kept (up to a limit) and handed out again to the next request they fit.
#pragma once

#include <cstddef>

namespace engine::nav_memory {

// Routes the navigation library's allocations through the kept blocks. Idempotent; the surface calls it
// before its first bake.
void Install();

// Blocks of at least this many bytes are kept when freed; smaller ones go straight back to malloc.
inline constexpr std::size_t MinKeptBlock = 16 * 1024;

void* Allocate(std::size_t size);
void Free(void* block);

// Around a bake: at its end, kept blocks it did not reuse go back to the system, so what stays kept is one
// bake's working memory, not the sum of every size seen. A bake that ends without EndBake keeps them all.
void BeginBake();
void EndBake();

// Gives every kept block back to the system.
void Release();
// Bytes held in kept blocks now, and the most that will be kept.
std::size_t KeptBytes();
std::size_t Limit();
void SetLimit(std::size_t bytes);

}  // namespace engine::nav_memory
