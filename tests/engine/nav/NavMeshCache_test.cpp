// Kept meshes: a bake of a floor seen before takes its mesh from memory or from a file, exactly as baked;
// a damaged or foreign file is said and baked over; the files stay within their bound. Meshes shipped with
// the game are read, never written, and a bad one is said, baked round and left as it is.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::NavMeshCache;

std::vector<fs::path> CacheFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(dir, ec))
        if (item.path().filename().string().rfind("navmesh-", 0) == 0) files.push_back(item.path());
    return files;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Overwrite(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 10 m room with a wall whose west end is at `wallX`; each room bakes in an engine of its own, as a new
// scene or a new start would.
struct Room {
    explicit Room(float wallX = -1.5f) {
        surface = &engine.GetScene().CreateGameObject("Navigation").AddComponent<engine::NavMeshSurface>();
        surface->settings.floorMin = {-5.0f, -5.0f};
        surface->settings.floorMax = {5.0f, 5.0f};
        auto& wall = engine.GetScene().CreateGameObject("Wall");
        wall.transform.SetPosition({wallX, 0.0f, 0.0f});
        engine::ColliderDef def;
        def.size = {7.0f, 1.0f, 0.4f};
        def.center = {0.0f, 0.5f, 0.0f};
        wall.AddComponent<engine::Collider>(def);
    }
    std::uint64_t Bake() {
        EXPECT_TRUE(surface->Bake());
        return surface->MeshDigest();
    }
    engine::Engine engine;
    engine::NavMeshSurface* surface = nullptr;
};

class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        NavMeshCache::Disable();
        fresh = Room().Bake();  // nothing kept: what a bake makes
        ASSERT_NE(fresh, 0u);
        NavMeshCache::Configure(dir.Path(), 8, 8);
    }
    void TearDown() override { NavMeshCache::Disable(); }
    // A new start: nothing in memory, the files as they are.
    void Restart(int files = 8) {
        NavMeshCache::Disable();
        NavMeshCache::Configure(dir.Path(), 8, files);
    }
    testing_support::TempDir dir;
    std::uint64_t fresh = 0;
};

TEST_F(NavMeshCacheTest, TheSameFloorComesBackFromMemoryThenFromItsFileExactlyAsBaked) {
    EXPECT_EQ(Room().Bake(), fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().misses, 1);
    ASSERT_EQ(CacheFiles(dir.Path()).size(), 1u);

    EXPECT_EQ(Room().Bake(), fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().memoryHits, 1);

    Restart();
    EXPECT_EQ(Room().Bake(), fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().fileHits, 1);
    EXPECT_EQ(NavMeshCache::GetCounts().misses, 0);

    // Another floor is another key: baked, not taken from the first.
    const std::uint64_t moved = Room(-1.0f).Bake();
    EXPECT_NE(moved, fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().misses, 1);
    NavMeshCache::Disable();
    EXPECT_EQ(Room(-1.0f).Bake(), moved);
}

TEST_F(NavMeshCacheTest, ADamagedOrForeignFileIsSaidIgnoredAndBakedOver) {
    Room().Bake();
    const fs::path file = CacheFiles(dir.Path()).at(0);
    const std::string sound = Bytes(file);
    Room(-1.0f).Bake();  // a second floor's file, to pass off as the first's
    fs::path other;
    for (const fs::path& f : CacheFiles(dir.Path()))
        if (f != file) other = f;
    ASSERT_FALSE(other.empty());
    const std::string foreign = Bytes(other);

    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        const char* why;
    };
    const Case cases[] = {
        {"cut short", [&] { return sound.substr(0, sound.size() / 2); }, "size"},
        {"too short for its header", [&] { return sound.substr(0, 10); }, "too short"},
        {"not a cache", [&] { return std::string(sound.size(), 'x'); }, "not a navigation mesh cache"},
        {"a byte flipped",
         [&] {
             std::string b = sound;
             b[b.size() - 7] = static_cast<char>(b[b.size() - 7] ^ 0x40);
             return b;
         },
         "checksum"},
        {"another floor's", [&] { return foreign; }, "another floor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overwrite(file, c.bytes());
        Restart();
        engine::LogCapture log;
        EXPECT_EQ(Room().Bake(), fresh);
        EXPECT_TRUE(log.Contains(file.filename().string())) << "the warning names the file";
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(NavMeshCache::GetCounts().damaged, 1);
        EXPECT_EQ(Bytes(file), sound) << "baked over with a sound file";
    }
}

// A file whose checksum holds but whose contents Detour does not take (written by hand, or by another
// version of it under the same name).
TEST_F(NavMeshCacheTest, AKeptMeshDetourRefusesIsForgottenAndBakedAgain) {
    Room().Bake();
    const fs::path file = CacheFiles(dir.Path()).at(0);
    std::string bytes = Bytes(file);
    constexpr std::size_t Header = 32;  // magic, key, size, checksum
    ASSERT_GT(bytes.size(), Header + 8);
    std::memset(bytes.data() + Header, 0, 8);  // Detour's own magic and version
    const std::uint64_t h = engine::Fnv1a64(bytes.data() + Header, bytes.size() - Header);
    std::memcpy(bytes.data() + 24, &h, sizeof(h));
    Overwrite(file, bytes);
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(Room().Bake(), fresh);
    EXPECT_TRUE(log.Contains("did not load"));
    EXPECT_EQ(NavMeshCache::GetCounts().fileHits, 1);
    Restart();
    EXPECT_EQ(Room().Bake(), fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().fileHits, 1) << "the file was made again, sound";
}

TEST_F(NavMeshCacheTest, TheFilesStayWithinTheirBoundTheLeastRecentlyUsedGoingFirst) {
    Restart(2);
    const fs::path halfWritten = dir / "navmesh-0123456789abcdef.bin.new";  // a run killed while writing
    Overwrite(halfWritten, "LDNAV");
    Room(-1.5f).Bake();
    EXPECT_FALSE(fs::exists(halfWritten));
    Room(-1.0f).Bake();
    Room(-0.5f).Bake();
    EXPECT_EQ(CacheFiles(dir.Path()).size(), 2u);
    Restart(2);
    EXPECT_EQ(Room(-1.5f).Bake(), fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().misses, 1) << "the oldest file went";
    EXPECT_EQ(CacheFiles(dir.Path()).size(), 2u);
}

// Everything about a directory a write or a touch would change.
std::map<std::string, std::tuple<std::string, fs::file_time_type>> Snapshot(const fs::path& dir) {
    std::map<std::string, std::tuple<std::string, fs::file_time_type>> files;
    for (const auto& item : fs::directory_iterator(dir))
        files[item.path().filename().string()] = {Bytes(item.path()), item.last_write_time()};
    return files;
}

// The game's own meshes, baked when it was built, in a directory beside it that it only reads.
class ShippedNavMeshTest : public NavMeshCacheTest {
protected:
    void SetUp() override {
        NavMeshCacheTest::SetUp();
        NavMeshCache::Configure(shipped.Path(), 8, 8);
        Room().Bake();
        file = CacheFiles(shipped.Path()).at(0);
        sound = Bytes(file);
        Ship();
    }
    // A start with nothing kept in memory and the shipped directory as `Snapshot` saw it last.
    void Ship() {
        NavMeshCache::Disable();
        NavMeshCache::Configure(dir.Path(), 8, 8, shipped.Path());
    }
    testing_support::TempDir shipped;
    fs::path file;
    std::string sound;
};

TEST_F(ShippedNavMeshTest, AShippedMeshLoadsWithoutABakeAndNothingIsEverWrittenBesideIt) {
    const auto before = Snapshot(shipped.Path());
    engine::LogCapture log;
    EXPECT_EQ(Room().Bake(), fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().shippedHits, 1);
    EXPECT_EQ(NavMeshCache::GetCounts().misses, 0);
    EXPECT_TRUE(CacheFiles(dir.Path()).empty()) << "a shipped mesh is not copied";
    // Another floor bakes, and is kept in the writable cache only.
    Room(-1.0f).Bake();
    EXPECT_EQ(NavMeshCache::GetCounts().misses, 1);
    EXPECT_EQ(CacheFiles(dir.Path()).size(), 1u);
    Ship();
    EXPECT_EQ(Room().Bake(), fresh);
    Room(-1.0f).Bake();
    EXPECT_EQ(NavMeshCache::GetCounts().shippedHits, 1);
    EXPECT_EQ(NavMeshCache::GetCounts().fileHits, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(Snapshot(shipped.Path()), before) << "read, never written or touched";
}

TEST_F(ShippedNavMeshTest, NoShippedDirectoryIsNothingToSay) {
    NavMeshCache::Disable();
    NavMeshCache::Configure(dir.Path(), 8, 8, shipped / "not-there");
    engine::LogCapture log;
    EXPECT_EQ(Room().Bake(), fresh);
    EXPECT_EQ(NavMeshCache::GetCounts().misses, 1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(shipped / "not-there"));
}

TEST_F(ShippedNavMeshTest, ABadShippedFileIsSaidBakedRoundAndLeftAsItIs) {
    std::string refused = sound;  // sound to the cache, but not to Detour: its own magic and version are gone
    constexpr std::size_t Header = 32;
    std::memset(refused.data() + Header, 0, 8);
    const std::uint64_t h = engine::Fnv1a64(refused.data() + Header, refused.size() - Header);
    std::memcpy(refused.data() + 24, &h, sizeof(h));
    std::string flipped = sound;
    flipped[flipped.size() - 7] = static_cast<char>(flipped[flipped.size() - 7] ^ 0x40);
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
        bool namesFile;  // the cache's own check, which says which file
    };
    const Case cases[] = {
        {"cut short", sound.substr(0, sound.size() / 2), "size", true},
        {"a byte flipped", flipped, "checksum", true},
        {"not a mesh file", std::string(sound.size(), 'x'), "not a navigation mesh cache", true},
        {"a mesh Detour refuses", refused, "did not load", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        Overwrite(file, c.bytes);
        const auto before = Snapshot(shipped.Path());
        Ship();
        {
            engine::LogCapture log;
            EXPECT_EQ(Room().Bake(), fresh);
            EXPECT_TRUE(log.Contains(c.said));
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
            EXPECT_EQ(log.Contains(file.string()), c.namesFile);
        }
        EXPECT_EQ(Snapshot(shipped.Path()), before) << "left as it is";
        ASSERT_EQ(CacheFiles(dir.Path()).size(), 1u) << "the bake is kept in the writable cache";
        EXPECT_EQ(Bytes(CacheFiles(dir.Path()).at(0)), sound);
        // The next start finds the bake first, and has nothing to say.
        Ship();
        engine::LogCapture log;
        EXPECT_EQ(Room().Bake(), fresh);
        EXPECT_EQ(NavMeshCache::GetCounts().fileHits, 1);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(Snapshot(shipped.Path()), before);
    }
}

}  // namespace
