// The navigation library's kept blocks: reused while they fit, bounded, handed back, and never able to change
// what a bake makes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/nav/BakeMemory.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

namespace mem = engine::nav_memory;

class BakeMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mem::Release();
        limit = mem::Limit();
    }
    void TearDown() override {
        mem::SetLimit(limit);
        mem::Release();
    }
    std::size_t limit = 0;
};

TEST_F(BakeMemoryTest, AFreedBigBlockServesTheNextRequestItFitsAndNoMuchSmallerOne) {
    void* big = mem::Allocate(1 << 20);
    mem::Free(big);
    EXPECT_GE(mem::KeptBytes(), std::size_t{1} << 20);

    void* smaller = mem::Allocate(100 * 1024);  // a tenth: its own block, the big one stays kept
    EXPECT_NE(smaller, big);
    void* again = mem::Allocate((1 << 20) - 4096);  // a grid a little smaller than last time
    EXPECT_EQ(again, big);
    EXPECT_EQ(mem::KeptBytes(), 0u);
    // Whatever it is handed, the whole size asked for is writable (asan checks it).
    std::memset(again, 1, (1 << 20) - 4096);
    mem::Free(again);
    mem::Free(smaller);
}

TEST_F(BakeMemoryTest, SmallBlocksAreNotKeptAndTheKeptBytesStayWithinTheLimit) {
    mem::Free(mem::Allocate(mem::MinKeptBlock / 2));
    EXPECT_EQ(mem::KeptBytes(), 0u);

    mem::SetLimit(3 << 20);
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(mem::Allocate(1 << 20));
    for (void* b : blocks) mem::Free(b);
    EXPECT_LE(mem::KeptBytes(), std::size_t{3} << 20);
    EXPECT_GE(mem::KeptBytes(), std::size_t{2} << 20);

    mem::SetLimit(1 << 20);  // lowering the limit gives back what is over it at once
    EXPECT_LE(mem::KeptBytes(), std::size_t{1} << 20);
    mem::Release();
    EXPECT_EQ(mem::KeptBytes(), 0u);
}

// A bake handed blocks full of another's leftovers makes exactly the mesh a bake on fresh memory makes.
TEST_F(BakeMemoryTest, ABakeOnReusedDirtyBlocksMakesTheSameMesh) {
    engine::Engine engine;
    auto& surface = engine.GetScene().CreateGameObject("Navigation").AddComponent<engine::NavMeshSurface>();
    surface.settings.floorMin = {-6.0f, -6.0f};
    surface.settings.floorMax = {6.0f, 6.0f};
    auto& wall = engine.GetScene().CreateGameObject("Wall");
    wall.transform.SetPosition({-1.5f, 0.0f, 0.0f});
    engine::ColliderDef def;
    def.size = {7.0f, 1.0f, 0.4f};
    def.center = {0.0f, 0.5f, 0.0f};
    wall.AddComponent<engine::Collider>(def);

    ASSERT_TRUE(surface.Bake());
    const std::uint64_t fresh = surface.MeshDigest();
    ASSERT_NE(fresh, 0u);

    mem::Release();
    mem::SetLimit(std::size_t{64} << 20);  // room for every dirty block below
    std::vector<void*> dirty;
    for (std::size_t size = mem::MinKeptBlock; size <= (std::size_t{4} << 20); size *= 2)
        for (int copies = 0; copies < 4; ++copies) {
            void* b = mem::Allocate(size);
            std::memset(b, 0xA5 + copies, size);
            dirty.push_back(b);
        }
    for (void* b : dirty) mem::Free(b);
    ASSERT_TRUE(surface.Bake());
    EXPECT_EQ(surface.MeshDigest(), fresh);
    ASSERT_TRUE(surface.Bake());  // and on the blocks its own last bake left
    EXPECT_EQ(surface.MeshDigest(), fresh);

    // A block no step of the bake could use does not outlive it: what stays kept is one bake's memory.
    const std::size_t ownNeed = mem::KeptBytes();
    mem::Free(mem::Allocate(std::size_t{3} << 20));
    EXPECT_GE(mem::KeptBytes(), ownNeed + (std::size_t{3} << 20));
    ASSERT_TRUE(surface.Bake());
    EXPECT_EQ(mem::KeptBytes(), ownNeed);
}

}  // namespace
