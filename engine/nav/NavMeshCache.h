// Meshes baked before, found again by a digest of everything a bake reads. The same floor with the same
// areas open bakes to the same mesh, so a stage loaded again (or a game started again on the same save)
// takes its mesh from here instead of baking it. Kept in memory for the run and, with a directory, in files
// for the next start. A second, read-only directory may hold meshes made before the game was shipped: it is
// only ever read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class NavMeshCache {
public:
    // Off until configured: nothing is kept or looked up. An empty `directory` keeps no files; the entry
    // counts bound what is kept (the least recently used goes first). `shipped`, if given, is looked in after
    // `directory` and never written, touched or pruned; its not being there is nothing to say.
    static void Configure(std::filesystem::path directory, int memoryEntries, int fileEntries,
                          std::filesystem::path shipped = {});
    static void Disable();
    static bool Enabled();

    // The mesh data kept for `key`, if any and sound (a damaged or foreign file is ignored, with a warning).
    // Looked for in memory, then in the writable directory, then in the shipped one: what is found shipped is
    // never copied, so the writable directory holds a key only when the shipped file lacked or failed it, and
    // a damaged shipped file costs one warning and one bake, not one of each at every start.
    static bool Find(std::uint64_t key, std::vector<unsigned char>& data);
    static void Store(std::uint64_t key, const unsigned char* data, std::size_t size);
    // Drops what is kept for `key` (its data did not load) from memory and the writable directory: the next
    // bake makes it again, and the writable copy then comes before a shipped one.
    static void Forget(std::uint64_t key);

    // The file an entry is kept in ("" without a directory).
    static std::filesystem::path FileFor(std::uint64_t key);

    struct Counts {
        int memoryHits = 0, fileHits = 0, shippedHits = 0, misses = 0, damaged = 0;
    };
    static Counts GetCounts();
};

}  // namespace engine
