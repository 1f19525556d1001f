/*
 * Drives the stage controller inside a real engine, on a small scene assembled in code. Build
 * creates the objects, wires them into the controller between BeginConstruction and
 * EndConstruction, and leaves the controller's own set-up to run on waking. From there a test
 * steps time by hand in frames of 1/60 s and reads the outcome from the controller, the player,
 * the pools and the stored record. Probes placed beside the beds copy the bed settings at start
 * time, so a test can tell whether a value was there early enough and not merely in the end.
 */
#include "game/stage/Game.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/ObjectPoolManager.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"
#include "game/player/AddMoneyEffect.h"
#include "game/player/Collectable.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/scene/ShopPrefabs.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/store/ConfigPanel.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/FreshGameState.h"

using namespace game;

namespace {

// What a bed looked like when its own start ran.
struct BedProbe : engine::Component {
    // The starting values differ from what the numbering test expects (index 0 or 1, rate 12.5,
    // patterns 2 and 0), so a probe whose Start never ran fails the test instead of passing by
    // accident.
    int index = -1;
    ItemType target = ItemType::None;
    bool enabledVip = false;
    float vipRate = -1;
    int pattern1 = -1, pattern2 = -1;
    // Copies the values instead of keeping a pointer to the bed: a setting that reached the bed
    // after its start would otherwise look correct by the time the test reads it. A Bed must sit
    // on the same object, as its pointer is used unchecked.
    void Start() override {
        const Bed& bed = *gameObject.GetComponent<Bed>();
        index = bed.Index;
        target = bed.TargetItemType;
        enabledVip = bed.enabledVip;
        vipRate = bed.VipRate;
        pattern1 = bed.YogosiPattern1();
        pattern2 = bed.YogosiPattern2();
    }
};

// Looks at direct children and compares the full name, so callers pass the "(Clone)" ending too.
// The flag is raised when an active match is found but is not cleared here, so the caller has to
// set it to false first.
int CountChildren(const engine::Transform& pool, const std::string& name, bool* anyActive = nullptr) {
    int n = 0;
    for (const engine::Transform* child : pool.Children()) {
        if (child->gameObject.Name() != name) continue;
        ++n;
        if (anyActive && child->gameObject.ActiveSelf()) *anyActive = true;
    }
    return n;
}

// A small stage: five areas with beds in areas 1 and 3, four item servers, two assistants.
class GameTest : public ::testing::Test {
protected:
    // The optional callback runs after the defaults and just before construction ends, so what it
    // changes on the controller wins over them and is still in place before anything wakes. An
    // empty function is skipped.
    void Build(std::function<void(Game&)> configure = {}) {
        engine::Scene& scene = engine.GetScene();
        // Components are added first and their fields filled afterwards, so waking has to wait
        // until EndConstruction. Otherwise the controller would set itself up from half-filled
        // lists.
        scene.BeginConstruction();
        auto& controller = scene.CreateGameObject("GameController");
        controller.SetTag("GameController");
        game = &controller.AddComponent<Game>();
        auto& cams = scene.CreateGameObject("cams");
        game->mainCamera = &cams.AddComponent<engine::VirtualCamera>();
        game->facilityFocusCamera = &scene.CreateGameObject("focus").AddComponent<engine::VirtualCamera>();
        player = &scene.CreateGameObject("Player").AddComponent<PlayerMove>();
        game->playerMove = player;
        // Beds in areas 1 and 3 keep the two numberings apart: the beds count 0 and 1 while their
        // areas are 1 and 3, so mixing up the two indices shows at once.
        for (int i = 0; i < 5; ++i) {
            auto& area = scene.CreateGameObject("Area " + std::to_string(i));
            auto& open = area.AddComponent<OpenConditionController>();
            if (i == 1 || i == 3) {
                auto& bed = scene.CreateGameObject("Bed", &area.transform);
                open.Bed = &bed.AddComponent<Bed>();
                // Dirt models 0 to 2, so the stage's pattern 2 is one the bed has.
                for (int d = 0; d < 3; ++d)
                    open.Bed->yogosiModels.emplace_back(&scene.CreateGameObject("Dirt", &bed.transform));
                // Pushed in area order, so probes[0] belongs to the bed of area 1 and probes[1] to
                // that of area 3, the same order in which the numbering test reads BedList.
                probes.push_back(&bed.AddComponent<BedProbe>());
            }
            game->openConditions.emplace_back(&open);
        }
        for (int i = 0; i < 4; ++i) game->itemServers.emplace_back(&scene.CreateGameObject("Server"));
        for (int i = 0; i < 2; ++i)
            game->assistants.emplace_back(&scene.CreateGameObject("Assistant").AddComponent<Assistant>());
        for (int i = 0; i < 3; ++i)
            game->onceOnlyObjects.emplace_back(&scene.CreateGameObject("Once").AddComponent<OnceOnlyObject>());
        game->gameStartPanel = &scene.CreateGameObject("Start").AddComponent<GameStartPanel>();
        auto& config = scene.CreateGameObject("Config");
        game->configPanel = &config.AddComponent<ConfigPanel>();
        // Hidden from the start, so that opening it in a test is a visible change.
        config.SetActive(false);
        game->salesGoalBalloon = &scene.CreateGameObject("Balloon").AddComponent<SalesGoalBalloon>();
        game->stockPanel = &scene.CreateGameObject("Stock").AddComponent<PlayerStockPanel>();
        game->moneyPackagePrefab = ShopPrefabs::MoneyPackage();
        for (ItemType k : Game::FieldItemTypes()) game->fieldItemPrefabs.push_back(ShopPrefabs::FieldItem(k));
        for (int n = 1; n <= 3; ++n) game->customerPrefabs.push_back(ShopPrefabs::Customer(n));
        game->vipCustomerPrefabs.push_back(ShopPrefabs::VipCustomer(1));
        game->activatedParticle = ShopPrefabs::Particle("ActivatedParticle", 4);
        game->gradeUpParticle = ShopPrefabs::Particle("GradeUpParticle", 4);
        game->customerParticle = ShopPrefabs::Particle("CustomerParticle", 4);
        game->activatedAreaParticle = ShopPrefabs::Particle("ActivatedAreaParticle", 4);
        game->addMoneyEffect = ShopPrefabs::AddMoneyText();
        // The second and fourth field items with Money between them: Money must be left out of the
        // kinds offered to customers, yet the order of the other two must stay.
        game->_stageItemList = {StageItemList({ItemType::FieldItem2, ItemType::Money, ItemType::FieldItem4})};
        // With three customer prefabs, 0 and 5 fall away and 2 remains, which is what the set-up
        // test expects of CustomerNumList.
        game->_stageCustomerList = {StageCustomerList({0, 2, 5})};
        game->vipRate = 12.5f;
        game->isRecordingBed = true;
        game->yogosiPatterns1 = {2};
        game->yogosiPatterns2 = {};  // shorter than the stage table: the beds keep their own
        if (configure) configure(*game);
        scene.EndConstruction();
    }

    engine::Engine engine;
    testing_support::FreshGameState state;  // after the engine: the game context goes first
    // Non-owning pointers into the scene. They stay usable while the engine above holds the
    // objects, so nothing may use them once the engine is gone.
    Game* game = nullptr;
    PlayerMove* player = nullptr;
    std::vector<BedProbe*> probes;
};

}  // namespace

TEST_F(GameTest, SetUpOffersTheStageKindsAndFillsThePools) {
    // No frame is run in this test, so whatever it checks must already be done when construction
    // ends.
    Build();
    EXPECT_EQ(game->TargetItemTypes(), (std::vector<ItemType>{ItemType::FieldItem2, ItemType::FieldItem4}));
    std::vector<bool> active;
    for (const auto& s : game->itemServers) active.push_back(s->ActiveSelf());
    // One server for each field item in order: the stage offers items 2 and 4, so servers 1 and 3
    // stay on and the other two are switched off.
    EXPECT_EQ(active, (std::vector<bool>{false, true, false, true}));

    struct Count {
        engine::Transform* pool;
        const char* name;
        int expected;
    };
    // Expected pool fillings. A field item that the stage does not offer, such as FieldItem1, gets
    // no copies at all, whereas customers 1 and 3 are pooled although CustomerNumList holds just
    // 2.
    const Count counts[] = {
        {game->CollectableItemPool(), "FieldItem1(Clone)", 0},
        {game->CollectableItemPool(), "FieldItem2(Clone)", 100},
        {game->CollectableItemPool(), "FieldItem4(Clone)", 100},
        {game->CollectableItemPool(), "MoneyPackage(Clone)", 100},
        {game->CustomerPool(), "Customer1(Clone)", 20},
        {game->CustomerPool(), "Customer3(Clone)", 20},
        {game->CustomerPool(), "VipCustomer1(Clone)", 20},
        {game->EffectrPool(), "ActivatedParticle(Clone)", 5},
        {game->EffectrPool(), "GradeUpParticle(Clone)", 5},
        {game->EffectrPool(), "CustomerParticle(Clone)", 10},
        {game->EffectrPool(), "ActivatedAreaParticle(Clone)", 5},
        {game->EffectrPool(), "AddMoneyEffect(Clone)", 5},
    };
    for (const Count& c : counts) {
        bool anyActive = false;
        ASSERT_NE(c.pool, nullptr);
        EXPECT_EQ(CountChildren(*c.pool, c.name, &anyActive), c.expected) << c.name;
        EXPECT_FALSE(anyActive) << c.name << " copies must lie idle in their pool";
    }
    // Three kinds of 100 copies each. The total also catches stray copies of a kind that the table
    // does not name, such as FieldItem3.
    EXPECT_EQ(game->CollectableItemPool()->ChildCount(), 300);
    EXPECT_EQ(game->CustomerNumList(), std::vector<int>{2});
    EXPECT_EQ(game->NowStageNum(), 1);
}

TEST_F(GameTest, NumberingAndBedSettingsAreInPlaceBeforeTheBedsStart) {
    PermanentStore& store = PermanentStore::Instance();
    store.LoadFromPlayerPrefs();
    store.customerMove.vipEnable = true;
    // The flag has to be written out before the new context replaces the store in memory. The beds
    // can then learn about VIPs from the stored record alone.
    store.Save();
    game::GameContext relaunch;  // a new process: only the stored record is left
    Build();
    // The probes fill in when Start runs, so they can be read after this frame and not before.
    engine.Frame(1.0f / 60);

    ASSERT_EQ(game->BedList().size(), 2u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game->openConditions[static_cast<std::size_t>(i)]->OpenConditionIndex, i);
    // BedList skips areas without a bed: entry 0 is the bed of area 1 and entry 1 that of area 3.
    EXPECT_EQ(game->BedList()[0].Get(), game->openConditions[1]->Bed.Get());
    EXPECT_EQ(game->BedList()[1].Get(), game->openConditions[3]->Bed.Get());
    for (int i = 0; i < 2; ++i) {
        const BedProbe& seen = *probes[static_cast<std::size_t>(i)];
        EXPECT_EQ(seen.index, i);
        // Either offered kind is accepted, since the test does not fix which one a bed picks.
        EXPECT_TRUE(seen.target == ItemType::FieldItem2 || seen.target == ItemType::FieldItem4);
        EXPECT_TRUE(seen.enabledVip);
        EXPECT_FLOAT_EQ(seen.vipRate, 12.5f);
        EXPECT_EQ(seen.pattern1, 2);
        EXPECT_EQ(seen.pattern2, 0);
        EXPECT_TRUE(game->BedList()[static_cast<std::size_t>(i)]->IsRecording);
    }
    EXPECT_EQ(game->assistants[1]->AssistantIndex, 1);
    EXPECT_EQ(game->onceOnlyObjects[2]->index, 2);
    // The record's lists are sized to the scene: five areas, two assistants, three once-only
    // objects.
    EXPECT_EQ(PermanentStore::Instance().openConditions.size(), 5u);
    EXPECT_EQ(PermanentStore::Instance().assistants->size(), 2u);
    EXPECT_EQ(PermanentStore::Instance().onceOnlys.size(), 3u);
}

TEST_F(GameTest, StartOfPlayHoldsThePlayerUntilTheStartPanelCloses) {
    // Checks that multi-touch is on beforehand, so that finding it off after the first frame can
    // be put down to the game.
    ASSERT_TRUE(engine::Input::MultiTouchEnabled());
    Build();
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(engine::Input::MultiTouchEnabled());
    // The cameras trade places by priority: the one at 100 has the view, and the focus camera
    // waits at 0 until something is focused.
    EXPECT_EQ(game->mainCamera->priority, 100);
    EXPECT_EQ(game->facilityFocusCamera->priority, 0);
    EXPECT_FALSE(player->InputEnabled());
    ASSERT_TRUE(game->gameStartPanel->IsOpen());
    const std::vector<std::pair<ItemType, int>> remains{{ItemType::Money, 500}};
    EXPECT_EQ(game->SalesGoalBalloon()->Shown(), remains);
    game->gameStartPanel->Close();
    EXPECT_TRUE(player->InputEnabled());

    game->OpenConfigPanel();
    EXPECT_TRUE(game->configPanel->gameObject.ActiveSelf());
    EXPECT_FALSE(player->InputEnabled());
    game->CloseConfigPanel();
    EXPECT_FALSE(game->configPanel->gameObject.ActiveSelf());
    EXPECT_TRUE(player->InputEnabled());
}

// Timeline from t0: A holds the view from 0 to 2 s and its callback comes at 1.5 s. B's request,
// made during A's focus, fails and is tried again at 3 s, so B holds the view from 3 to 5 s with
// its callback at 4.5 s.
TEST_F(GameTest, AFocusDuringAFocusIsRetriedAfterIt) {
    Build();
    engine.Frame(1.0f / 60);
    game->gameStartPanel->Close();
    auto& a = engine.GetScene().CreateGameObject("facility A");
    auto& b = engine.GetScene().CreateGameObject("facility B");
    std::vector<std::pair<std::string, float>> focused;
    game->TemporarilyFocusTo(a.transform, 2.0f, [&] { focused.emplace_back("A", engine::Time::time()); });
    game->TemporarilyFocusTo(b.transform, 2.0f, [&] { focused.emplace_back("B", engine::Time::time()); });

    struct Moment {
        float at;
        bool canMove;
        const engine::Transform* following;
    };
    const float t0 = engine::Time::time();
    // Samples on both sides of each change: inside A, in the free gap between 2 and 3 s, twice
    // inside B, and after its end. They must be in rising order, because the loop below can only
    // move time forward.
    const Moment moments[] = {{0.5f, false, &a.transform},
                              {2.5f, true, nullptr},
                              {3.5f, false, &b.transform},
                              {4.9f, false, &b.transform},
                              {5.3f, true, nullptr}};
    for (const Moment& m : moments) {
        while (engine::Time::time() < t0 + m.at) engine.Frame(1.0f / 60);
        SCOPED_TRACE(m.at);
        EXPECT_EQ(player->InputEnabled(), m.canMove);
        if (m.following) {
            EXPECT_EQ(game->facilityFocusCamera->priority, 100);
            EXPECT_EQ(game->facilityFocusCamera->follow.Get(), m.following);
            EXPECT_EQ(game->facilityFocusCamera->damping, engine::Vector3(0.0f));
        } else {
            EXPECT_EQ(game->mainCamera->priority, 100);
        }
    }
    ASSERT_EQ(focused.size(), 2u);
    EXPECT_EQ(focused[0].first, "A");
    // The tolerance of 0.05 s is three frames, enough for an action that lands on the first frame
    // past its due time.
    EXPECT_NEAR(focused[0].second - t0, 1.5f, 0.05f);
    EXPECT_EQ(focused[1].first, "B");
    EXPECT_NEAR(focused[1].second - t0, 4.5f, 0.05f);  // retried 3 s later, shown 1.5 s after that
}

TEST_F(GameTest, TheRecordIsSavedEverySecondAndAtOnceOnPause) {
    Build();
    const char* key = PermanentStore::PlayerPrefsKey;
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key));
    // 50 frames stay short of the first second and 12 more make 62, or 1.03 s. After the key is
    // deleted, another 60 frames reach 2.03 s, so finding it again proves a second save and not a
    // leftover of the first.
    engine.Run(50, 1.0f / 60);  // 0.83 s
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key));
    engine.Run(12, 1.0f / 60);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(key));
    engine::PlayerPrefs::Delete(key);
    engine.Run(60, 1.0f / 60);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(key));

    engine::PlayerPrefs::Delete(key);
    // No frame is run between deleting the key and checking it, so the timed save cannot be what
    // brought it back.
    engine.SendApplicationPause(true);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(key));
    engine::PlayerPrefs::Delete(key);
    engine.SendApplicationPause(false);  // nothing on resume
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key));
}

TEST_F(GameTest, PooledCollectablesAndEffects) {
    Build();
    auto& back = engine.GetScene().CreateGameObject("backpack");
    Collectable& item = game->InstantiateCollectable(ItemType::FieldItem4, &back.transform, false);
    EXPECT_EQ(item.itemType, ItemType::FieldItem4);
    EXPECT_EQ(item.transform.Parent(), &back.transform);
    EXPECT_FALSE(item.ColliderEnabled());
    EXPECT_TRUE(item.gameObject.ActiveSelf());
    EXPECT_EQ(game->CollectableItemPool()->ChildCount(), 299);  // an idle copy was taken, not a new one

    // Without a parent the package stays under the pool's transform, but switched on and with its
    // collider as asked.
    Collectable& money = game->InstantiateMoneyPackage(nullptr, true);
    EXPECT_EQ(money.itemType, ItemType::Money);
    EXPECT_EQ(money.transform.Parent(), game->CollectableItemPool());
    EXPECT_TRUE(money.ColliderEnabled());

    // None and a number outside the pooled kinds must both be refused with an out_of_range whose
    // text names the argument. Another exception type would escape this catch and fail the test.
    for (ItemType bad : {ItemType::None, static_cast<ItemType>(7)}) {
        try {
            game->InstantiateCollectable(bad, nullptr, true);
            ADD_FAILURE() << "accepted " << static_cast<int>(bad);
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("itemType"), std::string::npos);
        }
    }

    game->PlayAddMoneyEffectAt({1, 0, 2}, 50);
    AddMoneyEffect* shown = nullptr;
    for (engine::Transform* c : game->EffectrPool()->Children())
        if (c->gameObject.ActiveSelf()) shown = c->gameObject.GetComponent<AddMoneyEffect>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->moneyText);
    EXPECT_EQ(shown->moneyText->GetText(), "<sprite=0>+50");
    // The text appears 2 units above the given point: (1, 0, 2) becomes (1, 2, 2).
    EXPECT_EQ(shown->transform.Position(), engine::Vector3(1, 2, 2));

    // One effect for each position. The count below skips the money text, which is still in the
    // same pool but has no particle system.
    game->PlayAreaActivatedEffectsAt({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    int playing = 0;
    for (engine::Transform* c : game->EffectrPool()->Children())
        if (auto* p = c->gameObject.GetComponent<engine::ParticleSystem>(); p && c->gameObject.ActiveSelf())
            playing += p->IsPlaying() ? 1 : 0;
    EXPECT_EQ(playing, 3);
    engine.Run(180, 1.0f / 60);  // one-shot effects switch themselves off: back in the pool
    int stillOn = 0;
    for (engine::Transform* c : game->EffectrPool()->Children())
        if (c->gameObject.GetComponent<engine::ParticleSystem>() && c->gameObject.ActiveSelf()) ++stillOn;
    EXPECT_EQ(stillOn, 0);
}

// Two separate zero-based numberings: ItemTypeIndex has Money at 0 and nothing at 1, while
// treatment items count the field items, so 3 is the fourth one. Neither needs a running stage.
TEST(GameStatics, ItemKindsByIndex) {
    EXPECT_EQ(Game::ItemTypeIndex(0), ItemType::Money);
    EXPECT_EQ(Game::ItemTypeOfTreatmentItemIndex(3), ItemType::FieldItem4);
    EXPECT_THROW(Game::ItemTypeIndex(1), std::out_of_range);
    EXPECT_THROW(Game::ItemTypeOfTreatmentItemIndex(-1), std::out_of_range);
}
