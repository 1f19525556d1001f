#include "game/store/PermanentStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"

using game::MasterData;
using game::PermanentStore;

namespace {

std::string Repeat(const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
}

std::string Area(int maxGrade) {
    return R"({"maxGrade":)" + std::to_string(maxGrade) +
           R"(,"grade":1,"contributions":[],"isActive":true,"stock":{"sources":[0],"processing":0,"distributions":0}})";
}
const std::string kAssistant = R"({"stock":{"money":0,"fieldItems":[]},"maxTotalStock":0,"grade":1})";

// The record a first launch writes for a scene of 5 areas, 2 once-only objects, 3 assistants and 10 stages.
// A fresh game started over a record already in memory (unreadable text, Clear) marks its areas maxGrade 1.
std::string FirstLaunch(int stageIndex = 0, int areaMaxGrade = 0) {
    return R"({"schemeVersion":"0.2","stageIndex":)" + std::to_string(stageIndex) +
           R"(,"stageIsInitialized":true,"stageTutorialClearFlags":[)" + Repeat("false", 10) +
           R"(],"player":{"stock":{"money":0,"fieldItems":[0,0,0,0]},"maxTotalStock":0,"grade":0,"soldDonuts":[],"soldItems":[0]},"openConditions":[)" +
           Repeat(Area(areaMaxGrade), 5) + R"(],"onceOnlys":[)" + Repeat(R"({"isActive":true})", 2) +
           R"(],"factoryShop":{"maxGrade":0,"grade":0,"contributions":[]},"assistants":[)" + Repeat(kAssistant, 3) +
           R"(],"customerMove":{"isTutorial":false,"vipEnable":false}})";
}

class PermanentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
        NewProcess();
    }
    void TearDown() override {
        _context.reset();
        engine::PlayerPrefs::UseBackend(std::move(_previous));
    }

    // A new launch over the same preferences: a fresh game context with the 10-stage table.
    void NewProcess() {
        _context.reset();
        _context.emplace();
        std::string rows;
        for (int i = 1; i <= 10; ++i)
            rows += (i > 1 ? "," : "") + std::string(R"({"stageNumber":)") + std::to_string(i) +
                    R"(,"goalMoneyNumber":100})";
        MasterData::LoadStagesFromText(R"({"payload":[)" + rows + "]}", "test stages");
    }

    // What a stage start does with the store, in the scene described above.
    PermanentStore& StartStage(const std::optional<std::string>& stored, int areas = 5) {
        if (stored) engine::PlayerPrefs::SetString(PermanentStore::PlayerPrefsKey, *stored);
        PermanentStore::SetItemTypesCount(1);
        PermanentStore::SetFieldItemTypesCount(4);
        PermanentStore::SetOpenConditionCount(areas);
        PermanentStore::DoneCount(2);
        PermanentStore::SetMaxAssistantsCount(3);
        PermanentStore& store = PermanentStore::Instance();
        store.LoadFromPlayerPrefs();
        if (!store.stageIsInitialized) store.InitializeStage();
        store.ResetPlayerStock();
        return store;
    }
    static std::string Saved(PermanentStore& store) {
        store.Save();
        return engine::PlayerPrefs::GetString(PermanentStore::PlayerPrefsKey);
    }

    std::unique_ptr<engine::PrefsBackend> _previous;
    std::optional<game::GameContext> _context;
};

}  // namespace

TEST_F(PermanentStoreTest, FirstLaunchWritesTheWholeRecordAndASecondStartKeepsIt) {
    PermanentStore& store = StartStage(std::nullopt);
    const std::string first = Saved(store);
    EXPECT_EQ(first, FirstLaunch());
    NewProcess();
    EXPECT_EQ(Saved(StartStage(std::nullopt)), first);
}

TEST_F(PermanentStoreTest, StoredRecordsAreClampedRepairedOrReplaced) {
    struct Case {
        const char* name;
        std::string stored;
        std::function<void(PermanentStore&)> check;
    };
    const std::string carried =
        R"({"schemeVersion":"0.2","stageIndex":3,"stageIsInitialized":true,"player":{"stock":{"money":7,"fieldItems":[5,5,1,1]},"maxTotalStock":12,"grade":2,"soldDonuts":[],"soldItems":[30]}})";
    const std::string afterClear =
        R"({"schemeVersion":"0.2","stageIndex":4,"stageIsInitialized":false,)"
        R"("stageTutorialClearFlags":[true,true,false],)"
        R"("player":{"stock":{"money":3,"fieldItems":[1,0,0,0]},"maxTotalStock":12,"grade":3,"soldDonuts":[],"soldItems":[900]},)"
        R"("openConditions":[{"maxGrade":4,"grade":3,"contributions":[7],"isActive":false,"stock":{"sources":[2],"processing":1,"distributions":1}}],)"
        R"("assistants":[{"stock":null,"maxTotalStock":9,"grade":3}],"customerMove":{"isTutorial":true,"vipEnable":true}})";
    const Case cases[] = {
        {"index above the table", R"({"schemeVersion":"0.2","stageIndex":12})",
         [](PermanentStore& s) { EXPECT_EQ(s.stageIndex, 9); }},
        {"negative index", R"({"schemeVersion":"0.2","stageIndex":-3})",
         [](PermanentStore& s) { EXPECT_EQ(s.stageIndex, 0); }},
        {"other schema keeps only the stage",
         R"({"schemeVersion":"0.1","stageIndex":4,"stageIsInitialized":true,"player":{"grade":3},"customerMove":{"vipEnable":true}})",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(4)); }},
        {"no schema keeps only the stage", R"({"stageIndex":2,"customerMove":{"vipEnable":true}})",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(2)); }},
        {"garbage", "{\"schemeVersion\":\"0.2\",\"stageIndex\":5",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(0, 1)); }},
        {"not an object", "[1,2,3]", [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(0, 1)); }},
        {"wrong field type", R"({"schemeVersion":"0.2","stageIndex":6,"player":{"grade":"high"}})",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(0, 1)); }},
        {"number beyond its field", R"({"schemeVersion":"0.2","stageIndex":1e300})",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(0, 1)); }},
        {"list element beyond its field", R"({"schemeVersion":"0.2","stageIndex":6,"player":{"soldItems":[4e9]}})",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(0, 1)); }},
        {"wrong sub-record type", R"({"schemeVersion":"0.2","stageIndex":6,"openConditions":[1]})",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(0, 1)); }},
        {"unknown keys ignored", R"({"schemeVersion":"0.2","stageIndex":1,"stageIsInitialized":true,"coins":99})",
         [](PermanentStore& s) { EXPECT_EQ(Saved(s), FirstLaunch(1)); }},
        {"carried items are emptied", carried,
         [](PermanentStore& s) {
             EXPECT_EQ(s.player.stock->money, 0);
             EXPECT_EQ(s.player.stock->fieldItems, (std::vector<int>{0, 0, 0, 0}));
             EXPECT_EQ(s.player.grade, 2);  // the stage goes on: only the carried stock is reset
             EXPECT_EQ(s.player.soldItems, std::vector<int>{30});
         }},
        {"saved right after a clear", afterClear,
         [](PermanentStore& s) {
             EXPECT_TRUE(s.stageIsInitialized);
             EXPECT_EQ(s.stageIndex, 4);
             EXPECT_EQ(s.player.grade, 0);
             EXPECT_EQ(s.player.maxTotalStock, 0);
             EXPECT_EQ(s.player.soldItems, std::vector<int>{0});
             ASSERT_EQ(s.openConditions.size(), 5u);
             for (const auto& a : s.openConditions) {
                 EXPECT_EQ(a.grade, 1);
                 EXPECT_TRUE(a.contributions.empty());
                 EXPECT_EQ(a.stock.sources, std::vector<int>{0});
             }
             EXPECT_EQ(s.openConditions[0].maxGrade, 4);  // kept by a new stage
             EXPECT_FALSE(s.openConditions[0].isActive);  // kept by a new stage
             ASSERT_EQ(s.assistants->size(), 3u);
             EXPECT_EQ((*s.assistants)[0].grade, 3);
             EXPECT_EQ((*s.assistants)[0].maxTotalStock, 9);
             EXPECT_FALSE((*s.assistants)[0].stock.has_value());  // the assistant rebuilds it
             EXPECT_EQ((*s.assistants)[1].grade, 1);
             EXPECT_TRUE(s.customerMove.isTutorial);
             EXPECT_TRUE(s.customerMove.vipEnable);
             EXPECT_EQ(*s.stageTutorialClearFlags,
                       (std::vector<bool>{true, true, false, false, false, false, false, false, false, false}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewProcess();
        c.check(StartStage(c.stored));
    }
}

TEST_F(PermanentStoreTest, AreaListsGrowToTheSceneButNeverShrink) {
    auto areaList = [](int n) {
        std::string areas;
        for (int i = 0; i < n; ++i)
            areas +=
                (i ? "," : "") +
                std::string(
                    R"({"maxGrade":2,"grade":2,"contributions":[4],"isActive":false,"stock":{"sources":[0],"processing":0,"distributions":0}})");
        return R"({"schemeVersion":"0.2","stageIndex":0,"stageIsInitialized":true,"openConditions":[)" + areas + "]}";
    };
    PermanentStore& three = StartStage(areaList(3));
    ASSERT_EQ(three.openConditions.size(), 5u);
    EXPECT_EQ(three.openConditions[2].contributions, std::vector<int>{4});
    EXPECT_FALSE(three.openConditions[2].isActive);
    EXPECT_EQ(three.openConditions[3].grade, 1);
    EXPECT_TRUE(three.openConditions[3].isActive);

    NewProcess();
    PermanentStore& seven = StartStage(areaList(7));
    EXPECT_EQ(seven.openConditions.size(), 7u);
}

TEST_F(PermanentStoreTest, ClearDeletesTheRecordAndStartsAFreshGame) {
    PermanentStore& store = StartStage(R"({"schemeVersion":"0.2","stageIndex":7,"stageIsInitialized":true})");
    ASSERT_EQ(store.stageIndex, 7);
    store.Save();
    store.Clear();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PermanentStore::PlayerPrefsKey));
    EXPECT_EQ(store.stageIndex, 0);
    EXPECT_EQ(Saved(store), FirstLaunch(0, 1));
}
