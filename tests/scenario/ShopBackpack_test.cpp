// The real shop's carriables: the player's backpack rig, the four item servers, and the money and linen
// templates the pools are filled from.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/GameSetup.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/player/Collectable.h"
#include "game/player/ItemBox.h"
#include "game/player/Player.h"
#include "game/scene/ShopPrefabs.h"
#include "game/stage/Game.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/FreshGameState.h"

using namespace game;
using engine::Vector3;
using engine::Vector4;

namespace {

// One frame at 60 frames a second; the 20 frames that SetUp runs come to a third of a second of
// game time.
constexpr float Step = 1.0f / 60.0f;

// Looks through the object's own colliders in order and returns the first trigger, skipping solid
// ones. Null means it has none, which is what the tests below compare against.
const engine::Collider* TriggerOf(const engine::GameObject& go) {
    for (const engine::Collider* c : go.GetComponents<engine::Collider>())
        if (c->isTrigger) return c;
    return nullptr;
}

// Each test gets a freshly loaded first scene, with the player and the game controller found by
// tag, and 20 frames behind it so that start-up work is done before anything is checked. A failed
// ASSERT in SetUp keeps the test body from running, so the bodies use player without checking it
// again.
class ShopBackpack : public ::testing::Test {
protected:
    void SetUp() override {
        // Scenes have to be registered before LoadNow can find the first one by name.
        game::RegisterScenes(engine);
        ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
        engine::GameObject* go = engine.GetScene().FindWithTag("Player");
        ASSERT_NE(go, nullptr);
        player = go->GetComponent<Player>();
        ASSERT_NE(player, nullptr);
        game = engine.GetScene().FindWithTag("GameController")->GetComponent<Game>();
        engine.Run(20, Step);
    }

    engine::LogCapture log;
    engine::Engine engine;
    // Built with the fixture and so in place before SetUp loads the scene, which then starts from
    // preferences held in memory. Being declared after the engine, it is also destroyed before it.
    testing_support::FreshGameState state{std::make_unique<engine::MemoryPrefs>(), false};
    Player* player = nullptr;
    Game* game = nullptr;
};

TEST_F(ShopBackpack, ThePlayerCarriesItsStackOnItsBack) {
    ASSERT_TRUE(player->backpackContainer);
    // The list holds the addresses of the reference fields, so each one is first tested for being
    // set and only then followed.
    for (const auto* parent : {&player->backpackContainerGrade1Parent, &player->backpackContainerGrade2Parent,
                               &player->backpackContainerGrade3Parent, &player->backpackContainerGrade4Parent,
                               &player->backpackLockedRotationAnchor, &player->backpackreRecordingParent}) {
        ASSERT_TRUE(*parent);
        EXPECT_TRUE((*parent)->IsChildOf(player->transform));
    }
    engine::Transform& container = player->backpackContainer->transform;
    // Of the four grade parents, a fresh player's container hangs from the first.
    EXPECT_EQ(container.Parent(), player->backpackContainerGrade1Parent.Get());

    // Room for five makes the result of CanPutItem independent of the capacity a new player starts
    // with.
    player->State().maxTotalStock = 5;
    ASSERT_TRUE(player->CanPutItem(ItemType::FieldItem1, 1));
    player->PutItem(ItemType::FieldItem1, nullptr);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(player->Backpack().size(), 1u);
    const Collectable* item = player->Backpack()[0].item.Get();
    EXPECT_EQ(item->transform.Parent(), &container);
    EXPECT_EQ(item->ItemType(), ItemType::FieldItem1);
    EXPECT_FALSE(item->ColliderEnabled());
    // Behind the player, off the floor.
    const Vector3 local = player->transform.InverseTransformPoint(item->transform.Position());
    // Measured in the player's own space, where +z is forward and y is up, so the check holds
    // wherever the player stands and whichever way it faces.
    EXPECT_LT(local.z, -0.1f);
    EXPECT_GT(local.y, 0.3f);
}

TEST_F(ShopBackpack, EachItemServerHandsOutItsOwnLinenBehindAGauge) {
    // Servers and item types are matched by index: server i must hand out type i, so the two lists
    // need the same length and order.
    ASSERT_EQ(game->itemServers.size(), Game::FieldItemTypes().size());
    for (std::size_t i = 0; i < game->itemServers.size(); ++i) {
        engine::GameObject* server = game->itemServers[i].Get();
        ASSERT_NE(server, nullptr);
        SCOPED_TRACE(server->Name());
        EXPECT_EQ(server->Tag(), "Collectable");
        const Collectable* c = server->GetComponent<Collectable>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ItemType(), Game::FieldItemTypes()[i]);
        // A server is not itself something to pick up, unlike the template copies in the next
        // test, for which this is true.
        EXPECT_FALSE(c->IsPickUp());
        EXPECT_EQ(c->PutCount(), 1);
        ASSERT_TRUE(c->coolTimeObj);
        ASSERT_TRUE(c->coolTimeGuage);
        // Nothing has been taken yet, so the gauge is hidden and its fill is at zero.
        EXPECT_FALSE(c->coolTimeObj->ActiveSelf());
        EXPECT_EQ(c->coolTimeGuage->FillAmount(), 0.0f);
        EXPECT_NE(TriggerOf(*server), nullptr);
        EXPECT_FALSE(server->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
    }
}

// Puts one copy of each template into the live scene and checks the copy. Every pass either adds
// one colour or leaves the test through an ASSERT, so after the loop colours has five entries in
// the order of the rows, and the indices 0 to 4 used there depend on that order.
TEST_F(ShopBackpack, TemplatesAreTaggedTriggersWithTheirKindsColours) {
    struct Row {
        engine::PrefabRef prefab;
        ItemType kind;
        bool boxed;
    };
    const Row rows[] = {{ShopPrefabs::MoneyPackage(), ItemType::Money, false},
                        {ShopPrefabs::FieldItem(ItemType::FieldItem1), ItemType::FieldItem1, true},
                        {ShopPrefabs::FieldItem(ItemType::FieldItem2), ItemType::FieldItem2, true},
                        {ShopPrefabs::FieldItem(ItemType::FieldItem3), ItemType::FieldItem3, true},
                        {ShopPrefabs::FieldItem(ItemType::FieldItem4), ItemType::FieldItem4, true}};
    std::vector<Vector4> colours;
    for (const Row& row : rows) {
        engine::GameObject& copy = engine.GetScene().Instantiate(*row.prefab);
        SCOPED_TRACE(copy.Name());
        EXPECT_EQ(copy.Tag(), "Collectable");
        const Collectable* c = copy.GetComponent<Collectable>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ItemType(), row.kind);
        EXPECT_TRUE(c->IsPickUp());
        EXPECT_EQ(c->PutCount(), 1);
        EXPECT_NE(TriggerOf(copy), nullptr);
        ASSERT_TRUE(c->materialChangeModel);
        colours.push_back(c->materialChangeModel->GetMaterial()->color);
        const ItemBox* box = copy.GetComponent<ItemBox>();
        // Checked both ways: linen must have a box, and money must not.
        EXPECT_EQ(box != nullptr, row.boxed);
        if (box) {
            EXPECT_TRUE(box->boxAccents);
            EXPECT_NE(box->boxAccentGroups, 0);
        }
    }
    // As the icons: green money, then white, blue, pink and yellow linen.
    const Vector4 money = colours[0], white = colours[1], blue = colours[2], pink = colours[3], yellow = colours[4];
    EXPECT_GT(money.g, money.r);
    EXPECT_GT(money.g, money.b);
    // The weakest channel decides, so a tint in any direction fails: (1.0, 1.0, 0.8) gives 0.8,
    // which is below 0.9.
    EXPECT_GT(std::min({white.r, white.g, white.b}), 0.9f);
    EXPECT_GT(blue.b, blue.r + 0.2f);
    // Red well above green keeps pink apart from white and yellow; blue above green, checked next,
    // keeps it from being a plain red or orange.
    EXPECT_GT(pink.r, pink.g + 0.2f);
    EXPECT_GT(pink.b, pink.g);
    // Both red and green have to beat blue by 0.3. A colour of (1.0, 0.85, 0.4) passes, as 0.85 is
    // above 0.7, while white fails because its channels are nearly equal.
    EXPECT_GT(std::min(yellow.r, yellow.g), yellow.b + 0.3f);
}

}  // namespace
