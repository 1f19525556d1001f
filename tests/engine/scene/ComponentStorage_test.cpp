// Where components live: side by side per class in creation order, their memory reused when they go, and
// handles to a component that went reading as dead even when a new one sits at the same address.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentArena.h"

using namespace engine;

namespace {

// Counts its own updates, so the test can tell that a single update pass reached each instance
// exactly once, whichever chunk it lies in.
class Busy : public Component {
public:
    void Update() override { ++ticks; }
    long ticks = 0;
};
class Idle : public Component {
public:
    std::string note = "idle";
};
// Component is not the first base, so the component's address is not the allocation's.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
// The counter is static because it has to outlive the instances it counts. Nothing resets it, so
// tests compare it with a value read beforehand.
class SecondBase : public Tagged, public Component {
public:
    void OnDestroy() override { ++destroyed; }
    static inline int destroyed = 0;
};
// Sixteen four-byte floats fill 64 bytes by themselves and the base adds more, so with the size
// rounded up to the alignment an instance takes at least 128 bytes.
class alignas(64) Wide : public Component {
public:
    float lanes[16] = {};
};
// The throw comes from the constructor body, when the Component base is already built. Unwinding
// therefore destroys the base first, and only then can the arena take the slot back.
class Fussy : public Component {
public:
    explicit Fussy(bool fail) {
        if (fail) throw std::runtime_error("refused");
    }
};

// Distances and remainders are worked out on integers, because pointer arithmetic between separate
// chunks has no defined meaning.
std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

class ComponentStorageTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.GetScene();
};

TEST_F(ComponentStorageTest, AClassLiesSideBySideInCreationOrderWhateverIsCreatedBetween) {
    if (!internal::ComponentArena::Pooled) GTEST_SKIP() << "each component is its own allocation in this build";
    std::vector<Busy*> busy;
    // Three Idle components go in before each Busy. If classes shared one run of memory,
    // neighbouring Busy components would lie far more than one stride apart.
    for (int i = 0; i < 300; ++i) {
        GameObject& go = scene.CreateGameObject("Busy " + std::to_string(i));
        for (int k = 0; k < 3; ++k) go.AddComponent<Idle>();
        busy.push_back(&go.AddComponent<Busy>());
    }
    // The step between neighbours is asked of the arena rather than taken from sizeof, so the test
    // holds whatever padding a slot carries.
    const std::size_t stride = internal::ArenaOf<Busy>().Stride();
    // Chunks start small and double, so a few hundred fit in a handful of them; between chunks is a jump.
    int jumps = 0;
    for (std::size_t i = 1; i < busy.size(); ++i)
        if (Address(busy[i]) != Address(busy[i - 1]) + stride) ++jumps;
    // Eight jumps split the 300 components into at most nine unbroken runs, so a run averages at
    // least 33 of them.
    EXPECT_LE(jumps, 8);
    scene.RunStarts();
    scene.RunUpdate();
    for (Busy* b : busy) EXPECT_EQ(b->ticks, 1);
}

TEST_F(ComponentStorageTest, AFreedSlotIsReusedAndOldHandlesStayDead) {
    // Taking the creation step as a parameter runs the same sequence for both base layouts. Each
    // call of make adds one component and returns it as a Component reference.
    auto check = [&](auto make, const char* what) {
        SCOPED_TRACE(what);
        GameObject& keep = scene.CreateGameObject("Keep");
        make(keep);  // keeps the arena from emptying, which would start it over from its first slot
        GameObject& first = scene.CreateGameObject("First");
        Component& old = make(first);
        // Casting to void pointer gives the start of the complete object. For SecondBase the plain
        // Component address lies further in, past Tagged.
        const void* oldStorage = dynamic_cast<const void*>(&old);
        Ref<Component> oldRef(&old);
        scene.Destroy(first);
        EXPECT_FALSE(oldRef);
        // Destroy has already killed the handle, but the slot becomes free only here. Without the
        // flush the next component would need a different slot.
        scene.FlushDestroyed();

        GameObject& second = scene.CreateGameObject("Second");
        Component& fresh = make(second);
        EXPECT_EQ(dynamic_cast<const void*>(&fresh), oldStorage) << "the freed slot was not reused";
        EXPECT_FALSE(oldRef);
        EXPECT_EQ(oldRef.Get(), nullptr);
        // The address is the same as before, yet a new handle reads alive while the old one stays
        // dead, so a handle cannot be judging by address alone.
        EXPECT_TRUE(Ref<Component>(&fresh));
        EXPECT_EQ(&fresh.gameObject, &second);
        scene.Destroy(keep);
        scene.Destroy(second);
        scene.FlushDestroyed();
    };
    if (!internal::ComponentArena::Pooled) GTEST_SKIP() << "each component is its own allocation in this build";
    check([](GameObject& go) -> Component& { return go.AddComponent<Busy>(); }, "Component first");
    const int destroyedBefore = SecondBase::destroyed;
    check([](GameObject& go) -> Component& { return go.AddComponent<SecondBase>(); }, "Component second");
    // One check creates three components, for Keep, First and Second, and its last flush has
    // destroyed them all, hence plus three.
    EXPECT_EQ(SecondBase::destroyed, destroyedBefore + 3);
}

TEST_F(ComponentStorageTest, PooledObjectsComingAndGoingDoNotGrowTheArena) {
    GameObject& pooled = scene.CreateGameObject("Pooled");
    pooled.AddComponent<Idle>();
    internal::ComponentArena& arena = internal::ArenaOf<Idle>();
    // The arena is reached without naming an engine or scene, so the starting count is read rather
    // than assumed. The object above makes it at least one, which keeps the arena from emptying
    // between rounds.
    const std::size_t live = arena.LiveCount();
    std::size_t slots = 0;
    for (int round = 0; round < 50; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 20; ++i) {
            made.push_back(&scene.CreateGameObject("Effect"));
            made.back()->AddComponent<Idle>();
        }
        for (GameObject* go : made) scene.Destroy(*go);
        scene.FlushDestroyed();
        EXPECT_EQ(arena.LiveCount(), live);
        // The first round may grow the arena to fit 20 more components. The 49 rounds after it
        // have to manage with those slots.
        if (round == 0) slots = arena.SlotCount();
    }
    EXPECT_EQ(arena.SlotCount(), slots);
}

TEST_F(ComponentStorageTest, AConstructorThatThrowsGivesItsRoomBackAndLeavesTheObjectAsItWas) {
    GameObject& go = scene.CreateGameObject("Fussy");
    go.AddComponent<Fussy>(false);
    internal::ComponentArena& arena = internal::ArenaOf<Fussy>();
    const std::size_t live = arena.LiveCount();
    EXPECT_THROW(go.AddComponent<Fussy>(true), std::runtime_error);
    EXPECT_EQ(arena.LiveCount(), live);
    // The failed component must not leave an entry behind, so only the one built before it is
    // listed.
    EXPECT_EQ(go.Components().size(), 1u);
    // The owner being built is restored: the next component lands on its own object.
    GameObject& other = scene.CreateGameObject("Other");
    EXPECT_EQ(&other.AddComponent<Fussy>(false).gameObject, &other);
}

TEST_F(ComponentStorageTest, OveralignedClassesKeepTheirAlignment) {
    // Forty instances cover slots beyond the first of a chunk, which could be aligned while its
    // neighbours are not.
    for (int i = 0; i < 40; ++i) {
        Wide& w = scene.CreateGameObject("Wide").AddComponent<Wide>();
        EXPECT_EQ(Address(&w) % 64, 0u) << i;
        w.lanes[15] = 1.0f;
    }
}

TEST_F(ComponentStorageTest, ObjectsLiveInChunksTooAndAReloadedSceneReusesTheirRoom) {
    internal::ComponentArena& arena = internal::ArenaOf<GameObject>();
    const std::size_t live = arena.LiveCount();
    std::size_t slots = 0;
    for (int load = 0; load < 3; ++load) {
        std::vector<GameObject*> made;
        // Every fifth object is a root and the four after it become its children: i = 7 gives 7 -
        // 2 = 5, so it hangs under made[5]. That makes 400 roots with 1600 children.
        for (int i = 0; i < 2000; ++i)
            made.push_back(&scene.CreateGameObject("Part", i % 5 ? &made[i - i % 5]->transform : nullptr));
        EXPECT_EQ(arena.LiveCount(), live + 2000);
        // Only roots are destroyed, and the live count below shows that their children went too.
        // Reading a transform here is fine because memory is not released before the flush.
        for (GameObject* go : made)
            if (!go->transform.Parent()) scene.Destroy(*go);
        scene.FlushDestroyed();
        EXPECT_EQ(arena.LiveCount(), live);
        if (load == 0) slots = arena.SlotCount();
    }
    EXPECT_EQ(arena.SlotCount(), slots);
}

}  // namespace
