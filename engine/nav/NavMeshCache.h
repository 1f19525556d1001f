// Meshes baked before, found again by a digest of everything a bake reads. The same floor with the same
// areas open bakes to the same mesh, so a stage loaded again (or a game started again on the same save)
// takes its mesh from here instead of baking it. Kept in memory for the run and, with a directory, in files
// for the next start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class NavMeshCache {
public:
    // Off until configured: nothing is kept or looked up. An empty `directory` keeps no files; the entry
    // counts bound what is kept (the least recently used goes first).
    static void Configure(std::filesystem::path directory, int memoryEntries, int fileEntries);
    static void Disable();
    static bool Enabled();

    // The mesh data kept for `key`, if any and sound (a damaged or foreign file is ignored, with a warning).
    static bool Find(std::uint64_t key, std::vector<unsigned char>& data);
    static void Store(std::uint64_t key, const unsigned char* data, std::size_t size);
    // Drops what is kept for `key` (its data did not load): the next bake makes it again.
    static void Forget(std::uint64_t key);

    // The file an entry is kept in ("" without a directory).
    static std::filesystem::path FileFor(std::uint64_t key);

    struct Counts {
        int memoryHits = 0, fileHits = 0, misses = 0, damaged = 0;
    };
    static Counts GetCounts();
};

}  // namespace engine
