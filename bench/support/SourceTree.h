// Where the benchmarks find the source tree's files (the assets, the levels in bench/levels): from the build's
// definition, since __FILE__ is relative when the compiler is handed relative paths (a shared compiler cache
// does that).
#pragma once

#include <filesystem>

namespace bench_support {

inline std::filesystem::path SourceTree() {
    return LINENDASH_SOURCE_DIR;
}

}  // namespace bench_support
