// The game bakes the floors its stages show into a directory beside itself, and a copy of it installed with
// that directory starts on a shipped mesh instead of baking one, and plays a stage without a bake.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

const fs::path Built = fs::path(LINENDASH_BINARY_DIR) / "app";

struct Outcome {
    int status = -1;
    std::string output;  // stdout and the log
};

Outcome Start(const fs::path& binary, const std::string& args) {
    Outcome run;
    if (FILE* p = ::popen((binary.string() + " " + args + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) run.output += buffer;
        const int status = ::pclose(p);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir)) names.insert(item.path().filename().string());
    return names;
}

TEST(ShippedNavMeshes, ACopyOfTheGameStartsOnTheMeshItBakedAndWithoutThemBakesSilently) {
    testing_support::TempDir dir;
    // A copy, as an install makes: another file with another time, the same program.
    const fs::path bin = dir / "bin", game = bin / "linendash", shipped = bin / "navmeshes";
    fs::create_directories(bin);
    fs::copy_file(Built / "linendash", game);
    const std::string assets = " --assets " + (Built / "assets").string();

    const Outcome bake = Start(game, "--bake-navmeshes " + shipped.string() + assets);
    ASSERT_EQ(bake.status, 0) << bake.output;
    EXPECT_NE(bake.output.find("navmeshes: "), std::string::npos) << bake.output;
    EXPECT_EQ(Names(bin), (std::set<std::string>{"linendash", "navmeshes"})) << "nothing half-made is left";
    // Each floor's line names a file that is there.
    std::istringstream index(ReadFile(shipped / "index.txt"));
    int floors = 0;
    for (std::string line; std::getline(index, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++floors;
        EXPECT_TRUE(fs::exists(shipped / line.substr(0, line.find(' ')))) << line;
    }
    EXPECT_GT(floors, 20) << "every stage's start and its openings";
    const std::set<std::string> meshes = Names(shipped);

    const std::string run = "--headless --frames 3 --stats" + assets + " --data-dir ";
    const Outcome first = Start(game, run + (dir / "first").string());
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("navmeshes: baked=0 shipped=1 "), std::string::npos) << first.output;
    // The bot opens the areas as a player following the stage does, and meets no floor the build did not bake.
    const Outcome bot =
        Start(game, "--headless --autoplay --stages 1 --stats" + assets + " --data-dir " + (dir / "bot").string());
    ASSERT_EQ(bot.status, 0) << bot.output;
    EXPECT_NE(bot.output.find("navmeshes: baked=0 "), std::string::npos) << bot.output;
    EXPECT_EQ(Names(shipped), meshes) << "the game never writes beside itself";

    // A bake that fails leaves what was there.
    const Outcome failed = Start(game, "--bake-navmeshes " + shipped.string() + " --assets " + (dir / "none").string());
    EXPECT_NE(failed.status, 0) << failed.output;
    EXPECT_EQ(Names(bin), (std::set<std::string>{"linendash", "navmeshes"}));
    EXPECT_EQ(Names(shipped), meshes);

    // Without them, as a copied executable would be: a bake, with nothing to say about it.
    fs::remove_all(shipped);
    const Outcome without = Start(game, run + (dir / "without").string());
    ASSERT_EQ(without.status, 0) << without.output;
    EXPECT_NE(without.output.find("navmeshes: baked=1 shipped=0 "), std::string::npos) << without.output;
    EXPECT_EQ(without.output.find("[warning]"), std::string::npos) << without.output;
}

}  // namespace
