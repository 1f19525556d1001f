/*
 * Finds the navigation meshes shipped with the running executable, and makes them in a bake run.
 * The bake points the mesh cache at a scratch directory, walks the stage floors so the meshes land
 * there, checks that each floor has a file, writes the index and renames the result into place. It
 * changes the process-wide asset root and cache, and main exits straight after it. At an ordinary
 * start main hands the directory found here to the same cache.
 */
#include "app/ShippedNavMeshes.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/storage/Resources.h"
#include "game/stage/StageFloors.h"

namespace linendash {

namespace fs = std::filesystem;

namespace {

constexpr const char* DirectoryName = "navmeshes";
// Lists each floor and the file holding its mesh; also what tells the build the bake is done.
constexpr const char* IndexName = "index.txt";
// Far above the floors a walk meets (a start and an opening per area, per stage), which bound what is kept.
constexpr int MaxFiles = 100000;

int Fail(const std::string& why) {
    std::fprintf(stderr, "linendash: --bake-navmeshes: %s\n", why.c_str());
    return 1;
}

}  // namespace

fs::path ShippedNavMeshDirectory() {
    std::error_code ec;
    // Linux's link to the running binary, so neither the working directory nor argv[0] matters.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path bin = exe.parent_path();
    // For /usr/bin/linendash this tries /usr/bin/navmeshes, then /usr/share/linendash/navmeshes.
    for (const fs::path& candidate : {bin / DirectoryName, bin.parent_path() / "share" / "linendash" / DirectoryName})
        if (fs::is_directory(candidate, ec)) return candidate;
    return {};
}

int BakeShippedNavMeshes(const fs::path& directory, const fs::path& assets) {
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    const fs::path target = fs::absolute(directory, ec);
    // A trailing slash, as in "out/", leaves no file name, and the suffixes below would then name
    // entries inside the directory, not beside it.
    if (ec || target.filename().empty()) return Fail(fmt::format("\"{}\" is not a directory name", directory.string()));
    const fs::path partial = target.string() + ".partial", previous = target.string() + ".previous";
    // Left by a bake that was killed.
    fs::remove_all(partial, ec);
    fs::remove_all(previous, ec);
    // Overwrites ec, so only a failure to create counts, not one from the clearing above.
    fs::create_directories(partial, ec);
    if (ec) return Fail(fmt::format("cannot create {}: {}", partial.string(), ec.message()));

    engine::Resources::SetRoot(assets);
    engine::NavMeshCache::Configure(partial, 2, MaxFiles);
    // A build step: its line at the end says what it did; only what went wrong is worth a line before it.
    const engine::LogLevel previousLevel = engine::Log::MinimumLevel();
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const game::StageFloorWalk walk = game::WalkStageFloorsApart();
    const engine::NavMeshCache::Counts counts = engine::NavMeshCache::GetCounts();
    std::vector<fs::path> floorFiles;
    // A key of 0 leaves an empty path, which the check below reports as a floor without a mesh.
    // Paths and counts are read before the cache is disabled.
    for (const game::StageFloorWalk::Floor& floor : walk.floors)
        floorFiles.push_back(floor.key != 0 ? engine::NavMeshCache::FileFor(floor.key) : fs::path());
    engine::NavMeshCache::Disable();
    engine::Log::SetMinimumLevel(previousLevel);

    // The message is built before this runs, so remove_all may reuse ec.
    auto failed = [&](const std::string& why) {
        fs::remove_all(partial, ec);
        return Fail(why);
    };
    if (!walk.why.empty()) return failed(walk.why);
    std::set<std::string> files;
    std::string index = fmt::format("# The navigation meshes of the {} floors of {} stages, as the game meets them\n",
                                    walk.floors.size(), walk.stages);
    for (std::size_t i = 0; i < walk.floors.size(); ++i) {
        const std::string& name = walk.floors[i].name;
        if (floorFiles[i].empty() || !fs::exists(floorFiles[i], ec))
            return failed(fmt::format("{}: its mesh was not kept", name));
        const std::string file = floorFiles[i].filename().string();
        // Floors may share a mesh: the set counts each file once, while the index has a line per
        // floor.
        files.insert(file);
        index += file + "  " + name + "\n";
    }
    {
        std::ofstream out(partial / IndexName, std::ios::trunc);
        out << index;
        // Flushed so that a write error shows before the swap.
        if (!out.flush()) return failed(fmt::format("cannot write {}", (partial / IndexName).string()));
    }
    std::uintmax_t bytes = 0;
    for (const auto& item : fs::directory_iterator(partial, ec)) bytes += item.file_size(ec);

    // A rename cannot replace a directory that has files in it, so the old one moves aside first.
    // On a first bake there is none to move.
    if (fs::exists(target, ec)) fs::rename(target, previous, ec);
    if (ec) return failed(fmt::format("cannot move the old {} aside: {}", target.string(), ec.message()));
    fs::rename(partial, target, ec);
    if (ec) return failed(fmt::format("cannot put {} in place: {}", target.string(), ec.message()));
    fs::remove_all(previous, ec);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("navmeshes: %zu floors of %d stages, %zu meshes (%d baked) in %s, %.0f kB, %.2f s\n",
                walk.floors.size(), walk.stages, files.size(), counts.misses, target.c_str(),
                static_cast<double>(bytes) / 1024.0, seconds);
    return 0;
}

}  // namespace linendash
