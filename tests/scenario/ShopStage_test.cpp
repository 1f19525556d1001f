// The real shop level, built headless against the real assets, with the SQLite store in a temp dir.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
#include "game/GameSetup.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/Helper.h"
#include "game/core/ItemTypeExtension.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/customers/Bed.h"
#include "game/scene/ShopLevel.h"
#include "game/scene/ShopSceneBuilder.h"
#include "game/stage/Game.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/FreshGameState.h"
#include "support/TempDir.h"

using namespace game;

namespace {

// Keeps a copy of what the Bed on the same object holds at the moment Start runs, so a value
// filled in only later shows up as wrong. If Start never runs, -1 and None remain, and neither
// matches what the test expects. It must be added to an object that already has a Bed, since the
// lookup is dereferenced unchecked.
struct BedStartProbe : engine::Component {
    int indexAtStart = -1;
    ItemType targetAtStart = ItemType::None;
    void Start() override {
        const Bed& bed = *gameObject.GetComponent<Bed>();
        indexAtStart = bed.Index;
        targetAtStart = bed.TargetItemType;
    }
};

class ShopStage : public ::testing::Test {
protected:
    // Looks the controller up anew on each call, because a reload destroys the old one; a
    // reference taken before a reload must not be used after it.
    Game& Controller() {
        engine::GameObject* go = engine.GetScene().FindWithTag("GameController");
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<Game>();
    }

    // The order of these members matters: state opens its database inside dir, so dir has to be
    // built first. Destruction runs backwards, so state goes before the engine and the directory
    // goes last.
    testing_support::TempDir dir;
    engine::Engine engine;
    testing_support::FreshGameState state{engine::SqlitePrefs::Open(dir / "prefs.sqlite")};
};

}  // namespace

TEST_F(ShopStage, TheLevelHoldsTheWholeGame) {
    ShopLevel level = ShopLevel::Load();
    int beds = 0;
    // An area without a bed has an empty bed entry, so this counts the areas that have one; the
    // loop over positions below skips the others for the same reason.
    for (const auto& a : level.areas) beds += a.bed ? 1 : 0;
    EXPECT_GE(level.areas.size(), 8u);
    EXPECT_EQ(beds, 6);
    EXPECT_EQ(level.itemServers.size(), 4u);
    EXPECT_EQ(level.assistants.size(), 2u);
    EXPECT_EQ(level.playerGradeUpAreas.size(), 3u);
    // The customers' walks come from the six waypoints, for beds in one row along x on the floor.
    for (const char* name : ShopLevel::CustomerWaypoints) EXPECT_NE(level.FindWaypoint(name), nullptr) << name;
    for (const auto& a : level.areas) {
        if (!a.bed) continue;
        EXPECT_FLOAT_EQ(a.bed->position.y, 0.0f) << a.name;
        // The first area's bed sets the row's z for all others, so area 0 must have a bed.
        EXPECT_FLOAT_EQ(a.bed->position.z, level.areas[0].bed->position.z) << a.name;
    }

    MasterData::Load();
    // Read only after Load has filled the tables, and cast so that it compares with the unsigned
    // list sizes below.
    const std::size_t stages = static_cast<std::size_t>(MasterData::TotalStageCount());
    EXPECT_EQ(stages, 20u);
    EXPECT_EQ(level.stageItemList.size(), stages);
    EXPECT_EQ(level.stageCustomerList.size(), stages);
    EXPECT_EQ(level.fildMaterials.size(), stages);
    for (const auto& kinds : level.stageItemList) {
        int fieldKinds = 0;
        for (ItemType k : kinds) fieldKinds += ItemTypeExtension::IsFieldItem(k) ? 1 : 0;
        EXPECT_GT(fieldKinds, 0) << "every stage must offer a field item kind, the shop has beds";
    }
    // The grade-up areas lead to grades the grade table has rows for.
    for (const auto& g : level.playerGradeUpAreas)
        EXPECT_LT(static_cast<std::size_t>(g.grade), MasterData::PlayerSpeedOfGrade().size());
    // Every area can be reached by opening areas from the first one.
    std::vector<bool> reached(level.areas.size(), false);
    std::vector<int> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        int a = todo.back();
        todo.pop_back();
        for (int n : level.areas[static_cast<std::size_t>(a)].nextAreas)
            if (!reached[static_cast<std::size_t>(n)]) {
                reached[static_cast<std::size_t>(n)] = true;
                todo.push_back(n);
            }
    }
    for (std::size_t i = 0; i < reached.size(); ++i) EXPECT_TRUE(reached[i]) << level.areas[i].name;
}

TEST_F(ShopStage, TheSceneCarriesTheTagsItsPartsFindEachOtherBy) {
    game::RegisterScenes(engine);
    ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
    const std::pair<const char*, std::size_t> tags[] = {
        {"GameController", 1},
        {"Player", 1},
        {"CustomerMove", 1},
        {"Cashier", 1},
        {"Goal", 1},
        {"Bed", 6},
        {"ContributionArea", 9},
        {"PlayerGradeUpArea", 3},
        {"Climb", 2} /* foot and top */,
        {"Bridge", 1},
    };
    // Closed areas keep their beds out of service and unrevealed payment spots hidden, so count them all.
    auto tagged = [&](std::string_view tag) {
        std::size_t n = 0;
        for (const auto& o : engine.GetScene().Objects()) n += o->CompareTag(tag) ? 1 : 0;
        return n;
    };
    for (const auto& [tag, count] : tags) EXPECT_EQ(tagged(tag), count) << tag;
    engine.Frame(1.0f / 60);
    // At the start only the free room's bed serves, and the payment spots it reveals (and its own) show.
    EXPECT_EQ(engine.GetScene().FindGameObjectsWithTag("Bed").size(), 1u);
    // FindGameObjectsWithTag passes over inactive objects: it finds 3 here where the count above,
    // which goes through Objects() itself, finds 9.
    EXPECT_EQ(engine.GetScene().FindGameObjectsWithTag("ContributionArea").size(), 3u);
    Game& game = Controller();
    // The list holds the beds of closed areas too, six in all, although just one is in service.
    EXPECT_EQ(game.BedList().size(), 6u);
    EXPECT_EQ(game.TargetItemTypes(), std::vector<ItemType>{ItemType::FieldItem1});
    int activeServers = 0;
    for (const auto& s : game.itemServers) activeServers += s->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(activeServers, 1);
}

TEST_F(ShopStage, BedsStartWithTheirNumberAndKindAlreadySet) {
    // A scene of its own lets the probes be attached while it is built, before any frame could run
    // a bed's Start.
    engine.Scenes().Register("Probed", [](engine::Scene& scene) {
        BuildShopScene(scene, ShopLevel::Load());
        for (engine::GameObject* bed : scene.FindGameObjectsWithTag("Bed")) bed->AddComponent<BedStartProbe>();
    });
    ASSERT_TRUE(engine.Scenes().LoadNow("Probed"));
    engine.Frame(1.0f / 60);
    // The beds of closed areas start when their areas open.
    for (const auto& bed : Controller().BedList()) bed->gameObject.SetActive(true);
    // Beds switched on just now get their Start in this second frame; without it their probes
    // would still read -1.
    engine.Frame(1.0f / 60);
    std::vector<int> indices;
    for (const auto& bed : Controller().BedList()) {
        const auto* probe = bed->gameObject.GetComponent<BedStartProbe>();
        indices.push_back(probe->indexAtStart);
        EXPECT_EQ(probe->targetAtStart, ItemType::FieldItem1);
    }
    // The order counts as well: each bed's number must equal its place in BedList, so a swapped or
    // repeated number fails.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ShopStage, FirstLaunchSavesTheRecordForTheShopAndAReloadSetsTheStageUpAgain) {
    game::RegisterScenes(engine);
    ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
    // 70 frames make about 1.17 seconds of game time, and the first save must fall within them,
    // because the record is read right after.
    engine.Run(70, 1.0f / 60);
    const std::string saved = engine::PlayerPrefs::GetString(PermanentStore::PlayerPrefsKey);
    // ordered_json keeps the keys as they stand in the text, whereas plain json would sort them,
    // so the comparison below also fixes the order in which fields are written.
    auto j = nlohmann::ordered_json::parse(saved);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"schemeVersion", "stageIndex", "stageIsInitialized",
                                              "stageTutorialClearFlags", "player", "openConditions", "onceOnlys",
                                              "factoryShop", "assistants", "customerMove"}));
    EXPECT_EQ(j["stageTutorialClearFlags"].size(), 20u);
    // One entry for each of the nine payment spots; the three onceOnlys likewise match the three
    // grade-up areas.
    EXPECT_EQ(j["openConditions"].size(), 9u);
    EXPECT_EQ(j["onceOnlys"].size(), 3u);
    EXPECT_EQ(j["assistants"].size(), 2u);
    EXPECT_EQ(j["player"]["stock"]["fieldItems"], nlohmann::json::parse("[0,0,0,0]"));

    // A stage change reloads: the set-up runs again with fresh pools, and the registry forgets the old roots.
    engine::Ref<Game> before(&Controller());
    Helper::Reload();
    // The new controller is fetched only after this frame, which leaves Reload free to put off the
    // scene change until then.
    engine.Frame(1.0f / 60);
    Game& after = Controller();
    EXPECT_FALSE(before.IsAlive());
    EXPECT_TRUE(after.IsAlive());
    // Pools() outlives the scene, so roots left over from the first load would add to the new ones
    // and give 6 instead of 3.
    EXPECT_EQ(ObjectPoolManager::Pools().size(), 3u);
    EXPECT_EQ(after.CollectableItemPool()->ChildCount(), 200);
    // The whole text is compared, so a reload that resets or alters even one saved field fails
    // here.
    EXPECT_EQ(engine::PlayerPrefs::GetString(PermanentStore::PlayerPrefsKey), saved);
}
