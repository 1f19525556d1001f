// The navigation meshes that ship with the game: baked by the built executable itself (the mesh cache's key
// names the executable, so no other bake would match), kept in a directory the game only ever reads.
#pragma once

#include <filesystem>

namespace linendash {

// Where this executable's shipped meshes are: navmeshes/ beside it in a build tree, or
// <prefix>/share/linendash/navmeshes for an installed game. Empty when there are none (a copied executable,
// a build that skipped the bake): the game then bakes at run time, as it always could.
std::filesystem::path ShippedNavMeshDirectory();

// --bake-navmeshes: walks every stage's floors with the assets in `assets` and leaves their meshes in
// `directory`. Written beside it and swapped in whole, so a failed or killed bake leaves the old directory or
// none, never half of one. The exit status: 0 when every floor got its mesh.
int BakeShippedNavMeshes(const std::filesystem::path& directory, const std::filesystem::path& assets);

}  // namespace linendash
