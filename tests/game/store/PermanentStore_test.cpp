/*
 * Checks how the player's progress record is loaded, repaired, saved and cleared. The tests run
 * over an in-memory preferences store: a text is put under the record's key, a stage start is
 * played through, and the result is judged by the record's fields or by the text that Save leaves
 * behind. A start has a fixed order: the scene's counts are set, the record is loaded, the stage
 * is initialised if the record says it is not, and the carried stock is emptied. Expected texts
 * are put together by small helpers and compared character by character, so key order and list
 * lengths count as well.
 */
#include "game/store/PermanentStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"

using game::MasterData;
using game::PermanentStore;

namespace {

// Joins the captured lines for a failure message, so a mismatch shows what was really logged.
std::string AllOf(const engine::LogCapture& log) {
    std::string text;
    for (const auto& line : log.Lines()) text += line.text + "\n";
    return text;
}

// Puts a comma before each item but the first, so the result fits between JSON brackets.
// Repeat("false", 3) gives false,false,false and a count of 0 gives an empty list.
std::string Repeat(const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
}

std::string Area(int maxGrade) {
    // An area as a new stage leaves it: grade 1, active, nothing paid in and nothing in stock.
    // maxGrade is a parameter because a new stage keeps it, so its value depends on what came
    // before.
    return R"({"maxGrade":)" + std::to_string(maxGrade) +
           R"(,"grade":1,"contributions":[],"isActive":true,"stock":{"sources":[0],"processing":0,"distributions":0}})";
}
const std::string kAssistant = R"({"stock":{"money":0,"fieldItems":[]},"maxTotalStock":0,"grade":1})";

// The record a first launch writes for a scene of 5 areas, 2 once-only objects, 3 assistants and 10 stages.
// A fresh game started over a record already in memory (unreadable text, Clear) marks its areas maxGrade 1.
std::string FirstLaunch(int stageIndex = 0, int areaMaxGrade = 0) {
    // The list lengths follow the counts set in StartStage: four field items, one sold item, five
    // areas, two once-only objects and three assistants. The ten tutorial flags follow the stage
    // table. The keys must stand in the order the record writes them, since the text is compared
    // whole.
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
        // The store must be in place before NewProcess, so that the new context never works on the
        // previous one.
        auto backend = std::make_unique<engine::MemoryPrefs>();
        prefs = backend.get();
        _previous = engine::PlayerPrefs::UseBackend(std::move(backend));
        NewProcess();
    }
    void TearDown() override {
        // The context is dropped while the test's store is still installed; only then does the
        // previous store come back.
        _context.reset();
        engine::PlayerPrefs::UseBackend(std::move(_previous));
    }

    // A new launch over the same preferences: a fresh game context with the 10-stage table.
    void NewProcess() {
        _context.reset();
        _context.emplace();
        std::string rows;
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap in `"," + std::string(...)`.
        for (int i = 1; i <= 10; ++i) {
            if (i > 1) rows += ',';
            rows += R"({"stageNumber":)";
            rows += std::to_string(i);
            rows += R"(,"goalMoneyNumber":100})";
        }
        // Ten rows give the valid stage indices 0 to 9, the range a stored index is clamped to.
        MasterData::LoadStagesFromText(R"({"payload":[)" + rows + "]}", "test stages");
    }

    // What a stage start does with the store, in the scene described above.
    PermanentStore& StartStage(const std::optional<std::string>& stored, int areas = 5) {
        // Without a text the store is left alone, which serves both a first launch and a second
        // start over an earlier save.
        if (stored) engine::PlayerPrefs::SetString(PermanentStore::PlayerPrefsKey, *stored);
        // These counts come before the load because the record sizes its lists by them.
        PermanentStore::SetItemTypesCount(1);
        PermanentStore::SetFieldItemTypesCount(4);
        PermanentStore::SetOpenConditionCount(areas);
        PermanentStore::DoneCount(2);
        PermanentStore::SetMaxAssistantsCount(3);
        PermanentStore& store = PermanentStore::Instance();
        store.LoadFromPlayerPrefs();
        // A record whose stage is under way skips this step and keeps its grades and payments.
        if (!store.stageIsInitialized) store.InitializeStage();
        // Done at each start, also for a stage that goes on: goods in the player's hands do not
        // survive a restart.
        store.ResetPlayerStock();
        return store;
    }
    static std::string Saved(PermanentStore& store) {
        // The result is read back from the store, not taken from the record. If Save decides to
        // write nothing, the text that was already there is returned.
        store.Save();
        return engine::PlayerPrefs::GetString(PermanentStore::PlayerPrefsKey);
    }

    // A stage start on a record of its own, as a new process would make it.
    static void Start(PermanentStore& record, const std::string& stored) {
        // The record is passed in, so one test can start several of them, each with no memory of
        // the last, without building a new context. The counts are those of the same five area
        // scene.
        engine::PlayerPrefs::SetString(PermanentStore::PlayerPrefsKey, stored);
        PermanentStore::SetItemTypesCount(1);
        PermanentStore::SetFieldItemTypesCount(4);
        PermanentStore::SetOpenConditionCount(5);
        PermanentStore::DoneCount(2);
        PermanentStore::SetMaxAssistantsCount(3);
        record.LoadFromPlayerPrefs();
        if (!record.stageIsInitialized) record.InitializeStage();
        record.ResetPlayerStock();
    }

    // Points into the backend that PlayerPrefs owns, so a test that installs another backend has
    // to move it along.
    engine::MemoryPrefs* prefs = nullptr;
    std::unique_ptr<engine::PrefsBackend> _previous;
    std::optional<game::GameContext> _context;
};

}  // namespace

TEST_F(PermanentStoreTest, FirstLaunchWritesTheWholeRecordAndASecondStartKeepsIt) {
    PermanentStore& store = StartStage(std::nullopt);
    const std::string first = Saved(store);
    EXPECT_EQ(first, FirstLaunch());
    // The new context leaves the stored text as the only source, so equal texts mean that nothing
    // was lost or reset by loading it.
    NewProcess();
    EXPECT_EQ(Saved(StartStage(std::nullopt)), first);
}

TEST_F(PermanentStoreTest, StoredRecordsAreClampedRepairedOrReplaced) {
    struct Case {
        const char* name;
        std::string stored;
        // Gets the record after a complete stage start, not straight after the load.
        std::function<void(PermanentStore&)> check;
    };
    // A stage under way, with stock in hand and some progress, to tell the one apart from the
    // other after a restart.
    const std::string carried =
        R"({"schemeVersion":"0.2","stageIndex":3,"stageIsInitialized":true,"player":{"stock":{"money":7,"fieldItems":[5,5,1,1]},"maxTotalStock":12,"grade":2,"soldDonuts":[],"soldItems":[30]}})";
    // The next stage is chosen but not set up yet, so this start has to initialise it. The lists
    // are shorter than the scene needs on purpose: one area of five, one assistant of three and
    // three tutorial flags of ten.
    const std::string afterClear =
        R"({"schemeVersion":"0.2","stageIndex":4,"stageIsInitialized":false,)"
        R"("stageTutorialClearFlags":[true,true,false],)"
        R"("player":{"stock":{"money":3,"fieldItems":[1,0,0,0]},"maxTotalStock":12,"grade":3,"soldDonuts":[],"soldItems":[900]},)"
        R"("openConditions":[{"maxGrade":4,"grade":3,"contributions":[7],"isActive":false,"stock":{"sources":[2],"processing":1,"distributions":1}}],)"
        R"("assistants":[{"stock":null,"maxTotalStock":9,"grade":3}],"customerMove":{"isTutorial":true,"vipEnable":true}})";
    // The rows fall into groups. An index outside the table is clamped: 12 becomes 9 and -3
    // becomes 0. A record with another version or none keeps its stage index and loses the rest. A
    // text that cannot be read, down to one wrong field, loses everything, the index included, and
    // its areas end with maxGrade 1. Unknown keys do no harm.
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
             // One zero for each field item kind. The list keeps its length, so it can still be
             // indexed by kind.
             EXPECT_EQ(s.player.stock->fieldItems, (std::vector<int>{0, 0, 0, 0}));
             EXPECT_EQ(s.player.grade, 2);  // the stage goes on: only the carried stock is reset
             EXPECT_EQ(s.player.soldItems, std::vector<int>{30});
         }},
        {"saved right after a clear", afterClear,
         [](PermanentStore& s) {
             // The flag arrives as false, so a true here shows that the initialisation ran.
             EXPECT_TRUE(s.stageIsInitialized);
             EXPECT_EQ(s.stageIndex, 4);
             // A new stage takes the player's own grade, capacity and sales back to the start.
             EXPECT_EQ(s.player.grade, 0);
             EXPECT_EQ(s.player.maxTotalStock, 0);
             EXPECT_EQ(s.player.soldItems, std::vector<int>{0});
             // The single stored area was joined by four fresh ones.
             ASSERT_EQ(s.openConditions.size(), 5u);
             for (const auto& a : s.openConditions) {
                 EXPECT_EQ(a.grade, 1);
                 EXPECT_TRUE(a.contributions.empty());
                 EXPECT_EQ(a.stock.sources, std::vector<int>{0});
             }
             EXPECT_EQ(s.openConditions[0].maxGrade, 4);  // kept by a new stage
             EXPECT_FALSE(s.openConditions[0].isActive);  // kept by a new stage
             ASSERT_EQ(s.assistants->size(), 3u);
             // The assistant's grade and capacity pass on to the next stage, unlike the player's.
             EXPECT_EQ((*s.assistants)[0].grade, 3);
             EXPECT_EQ((*s.assistants)[0].maxTotalStock, 9);
             EXPECT_FALSE((*s.assistants)[0].stock.has_value());  // the assistant rebuilds it
             // An assistant the stored list did not have starts at grade 1.
             EXPECT_EQ((*s.assistants)[1].grade, 1);
             // The customer settings are not tied to a stage, so both stay as they were stored.
             EXPECT_TRUE(s.customerMove.isTutorial);
             EXPECT_TRUE(s.customerMove.vipEnable);
             // The three stored flags stay in front and the list is filled up with false to the
             // ten stages.
             EXPECT_EQ(*s.stageTutorialClearFlags,
                       (std::vector<bool>{true, true, false, false, false, false, false, false, false, false}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context per row, so that no row sees the record left in memory by the one before.
        NewProcess();
        c.check(StartStage(c.stored));
    }
}

TEST_F(PermanentStoreTest, AreaListsGrowToTheSceneButNeverShrink) {
    // Builds areas whose values all differ from fresh ones in grade, payment and activity, so that
    // kept and added entries can be told apart.
    auto areaList = [](int n) {
        std::string areas;
        for (int i = 0; i < n; ++i) {
            if (i) areas += ',';
            areas +=
                R"({"maxGrade":2,"grade":2,"contributions":[4],"isActive":false,"stock":{"sources":[0],"processing":0,"distributions":0}})";
        }
        return R"({"schemeVersion":"0.2","stageIndex":0,"stageIsInitialized":true,"openConditions":[)" + areas + "]}";
    };
    PermanentStore& three = StartStage(areaList(3));
    ASSERT_EQ(three.openConditions.size(), 5u);
    // Index 2 is the last stored area and must be untouched; index 3 is the first one added and
    // must look new.
    EXPECT_EQ(three.openConditions[2].contributions, std::vector<int>{4});
    EXPECT_FALSE(three.openConditions[2].isActive);
    EXPECT_EQ(three.openConditions[3].grade, 1);
    EXPECT_TRUE(three.openConditions[3].isActive);

    NewProcess();
    PermanentStore& seven = StartStage(areaList(7));
    // The scene has five areas, yet all seven stored ones stay: a shorter scene does not throw
    // away progress.
    EXPECT_EQ(seven.openConditions.size(), 7u);
}

TEST_F(PermanentStoreTest, ClearDeletesTheRecordAndStartsAFreshGame) {
    PermanentStore& store = StartStage(R"({"schemeVersion":"0.2","stageIndex":7,"stageIsInitialized":true})");
    ASSERT_EQ(store.stageIndex, 7);
    store.Save();
    store.Clear();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PermanentStore::PlayerPrefsKey));
    EXPECT_EQ(store.stageIndex, 0);
    // The save after Clear writes a complete new record. Its areas carry maxGrade 1 because the
    // fresh game was started over a record already in memory.
    EXPECT_EQ(Saved(store), FirstLaunch(0, 1));
}

// What cannot be read starts a fresh game, but the text is kept first: the next periodic save would
// otherwise replace the only copy of the player's progress.
TEST_F(PermanentStoreTest, UnreadableRecordsAreKeptAsideBeforeAnythingCanOverwriteThem) {
    const std::string good = FirstLaunch(3);
    std::string flipped = good;
    // The searched text has 13 characters before its digit, so this replaces the 3 itself. The
    // record then breaks in the middle of a value while its length stays the same.
    flipped[flipped.find("\"stageIndex\":3") + 13] = '#';
    // One entry more than the 10,000 a list may hold.
    std::string manySold =
        R"({"schemeVersion":"0.2","stageIndex":3,"player":{"soldItems":[)" + Repeat("1", 10001) + "]}}";
    const std::pair<const char*, std::string> cases[] = {
        {"one character cut off", good.substr(0, good.size() - 1)},
        {"a field of the wrong type", R"({"schemeVersion":"0.2","stageIndex":3,"customerMove":{"vipEnable":7}})"},
        {"a byte flipped inside a value", flipped},
        // Numbers that do not fit their 32-bit fields; reading them as they are would be undefined.
        {"1e308 for an integer", R"({"schemeVersion":"0.2","stageIndex":1e308})"},
        {"1.5 for an integer", R"({"schemeVersion":"0.2","stageIndex":3,"player":{"grade":1.5}})"},
        {"2^63 for an integer",
         R"({"schemeVersion":"0.2","stageIndex":3,"player":{"maxTotalStock":9223372036854775808}})"},
        {"-2^31-1 for an integer", R"({"schemeVersion":"0.2","stageIndex":-2147483649})"},
        // Far beyond any shop: a damaged or hostile record, not one to spend seconds and gigabytes on.
        {"a list of 10,001 entries", manySold},
        {"a record of 5 MB", R"({"schemeVersion":"0.2","stageIndex":3,"note":")" + std::string(5 << 20, 'x') + "\"}"},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        // Copies pile up in the store from case to case, so the count is compared with the one
        // before this case.
        const std::size_t keptBefore = prefs->KeptTexts().size();
        engine::LogCapture log;
        // A record of its own for each case: nothing it shows can come from an earlier text.
        PermanentStore record;
        Start(record, stored);
        EXPECT_EQ(record.stageIndex, 0);
        ASSERT_EQ(prefs->KeptTexts().size(), keptBefore + 1);
        EXPECT_EQ(prefs->KeptTexts().back().first, "progress");
        // Compared inside EXPECT_TRUE so that a failure does not print the texts, one of which is
        // 5 MB long.
        EXPECT_TRUE(prefs->KeptTexts().back().second == stored);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("the stored text was kept as progress")) << AllOf(log);
        // This save replaces the text under the record's key. The copy was checked before it, so
        // it existed before anything was overwritten.
        EXPECT_EQ(Saved(record), FirstLaunch(0, 1));
    }
    // A readable record is never copied.
    PermanentStore record;
    Start(record, good);
    EXPECT_EQ(record.stageIndex, 3);
    // One copy per unreadable case and none for the readable record loaded last.
    EXPECT_EQ(prefs->KeptTexts().size(), std::size(cases));
}

// The bound is far beyond the scene: a long list within it stays whole, as the design says of longer lists.
TEST_F(PermanentStoreTest, ListsUpToTheBoundStayWhole) {
    // Exactly at the bound, one entry below the length that gets a record refused.
    const std::string areas = R"({"schemeVersion":"0.2","stageIndex":2,"stageIsInitialized":true,"openConditions":[)" +
                              Repeat(Area(3), 10000) + "]}";
    PermanentStore record;
    Start(record, areas);
    EXPECT_EQ(record.stageIndex, 2);
    // The scene still asks for five areas; the other 9,995 are carried along.
    EXPECT_EQ(record.openConditions.size(), 10000u);
    EXPECT_TRUE(prefs->KeptTexts().empty());
}

// Values that fit their fields but that the game cannot use are brought into range, with one warning.
TEST_F(PermanentStoreTest, StoredValuesTheGameCannotUseAreClampedWithOneWarning) {
    // Four grades in the table make 0 to 3 the usable range of a stored grade, which counts from
    // zero. That is where the 3 expected for a stored 9 and a stored 99 comes from.
    MasterData::LoadPlayerGradesFromText(
        R"({"payload":[{"grade":1,"speed":5,"maxStocks":5,"maxStackHeight":5},{"grade":2,"speed":5,"maxStocks":8,"maxStackHeight":8},
                       {"grade":3,"speed":6,"maxStocks":12,"maxStackHeight":6},{"grade":4,"speed":6,"maxStocks":16,"maxStackHeight":8}]})",
        "test grades");
    // Seventeen values are out of range: five of the player's, seven in the area, one in the
    // factory shop, three of the first assistant's and one of the second's. Adding or removing one
    // here changes the number in the expected warning.
    const std::string stored =
        R"({"schemeVersion":"0.2","stageIndex":2,"stageIsInitialized":true,)"
        R"("player":{"stock":{"money":-5,"fieldItems":[-1,0,0,0]},"maxTotalStock":-7,"grade":9,"soldDonuts":[],"soldItems":[-2147483648]},)"
        R"("openConditions":[{"maxGrade":-1,"grade":-3,"contributions":[-4,2147483647],"isActive":true,"stock":{"sources":[-1],"processing":-2,"distributions":2147483647}}],)"
        R"("factoryShop":{"maxGrade":-1,"grade":0,"contributions":[]},)"
        R"("assistants":[{"stock":{"money":-1,"fieldItems":[]},"maxTotalStock":-9,"grade":99},{"stock":null,"maxTotalStock":4,"grade":-1}]})";
    engine::LogCapture log;
    PermanentStore record;
    Start(record, stored);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // The warning gives the total and spells out just the first value, in the order the record is
    // read.
    EXPECT_TRUE(log.Contains("held 17 values the game cannot use (player.stock.money was -5, now 0)")) << AllOf(log);
    // Clamping keeps the rest of the record, so the text is not set aside as an unreadable one is.
    EXPECT_TRUE(prefs->KeptTexts().empty());
    EXPECT_EQ(record.stageIndex, 2);
    EXPECT_EQ(record.player.grade, 3);
    EXPECT_EQ(record.player.maxTotalStock, 0);
    EXPECT_EQ(record.player.soldItems, std::vector<int>{0});
    const auto& area = record.openConditions[0];
    EXPECT_EQ(area.maxGrade, 0);
    EXPECT_EQ(area.grade, 0);
    // Negative amounts become 0 and very large ones are cut to a thousand million, which leaves
    // room below the 32-bit limit of 2,147,483,647.
    EXPECT_EQ(area.contributions, (std::vector<int>{0, 1'000'000'000}));
    EXPECT_EQ(area.stock.sources, std::vector<int>{0});
    EXPECT_EQ(area.stock.processing, 0);
    EXPECT_EQ(area.stock.distributions, 1'000'000'000);
    EXPECT_EQ(record.factoryShop.maxGrade, 0);
    EXPECT_EQ((*record.assistants)[0].grade, 3);
    EXPECT_EQ((*record.assistants)[0].maxTotalStock, 0);
    EXPECT_EQ((*record.assistants)[0].stock->money, 0);
    EXPECT_EQ((*record.assistants)[1].grade, 0);
    // A value in range next to a clamped one is left as it is.
    EXPECT_EQ((*record.assistants)[1].maxTotalStock, 4);
    // What is saved back is in range too, so the next start loads it without a word.
    const std::string saved = Saved(record);
    // A second capture, so the warning from the first start does not count against the reload.
    engine::LogCapture again;
    PermanentStore reloaded;
    Start(reloaded, saved);
    EXPECT_EQ(again.Count(engine::LogLevel::Warning), 0);
    // Loading and saving a repaired record gives the same text again, so the repair settles after
    // one pass.
    EXPECT_EQ(Saved(reloaded), saved);
}

// The periodic save writes only a record that changed, and writes it whole again whenever the store may no
// longer hold what it wrote last (another text under its key, a delete, a wiped or replaced store).
TEST_F(PermanentStoreTest, AnUnchangedRecordIsNotWrittenAgainUnlessTheStoreLostIt) {
    PermanentStore& store = StartStage(std::nullopt);
    const std::string first = Saved(store);
    // Builds the text the record should have now, without going through Save or the store. The
    // ordered JSON type keeps the keys in the order they are written, which a comparison of whole
    // texts needs.
    auto serialised = [&store] {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        store.ToJson(j);
        return j.dump();
    };
    // Written behind PlayerPrefs' back, so only a real write by Save can change it.
    prefs->Set(PermanentStore::PlayerPrefsKey, std::string("untouched"));
    // Save compares the record with what it wrote last and finds no difference, so the planted
    // text survives.
    EXPECT_EQ(Saved(store), "untouched") << "the same record is not written again";

    // A single changed amount is enough for the whole record to be written again.
    store.player.stock->money += 7;
    EXPECT_EQ(Saved(store), serialised()) << "a changed record is written whole";
    EXPECT_NE(serialised(), first);

    struct Case {
        const char* name;
        // Takes the stored text away in one of the ways the store can lose it, while the record
        // itself stays unchanged.
        std::function<void()> lose;
    };
    const Case cases[] = {
        {"another text under its key", [] { engine::PlayerPrefs::SetString(PermanentStore::PlayerPrefsKey, "{}"); }},
        {"its key deleted", [] { engine::PlayerPrefs::Delete(PermanentStore::PlayerPrefsKey); }},
        {"the store wiped", [] { engine::PlayerPrefs::DeleteAll(); }},
        {"another store installed",
         [this] {
             // The pointer moves to the fresh backend because the old one is destroyed when the
             // owner returned by UseBackend is dropped.
             auto fresh = std::make_unique<engine::MemoryPrefs>();
             prefs = fresh.get();
             engine::PlayerPrefs::UseBackend(std::move(fresh));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.lose();
        // The record has not changed since its last save, so a write here can only be due to the
        // loss. It also puts the text back for the next case.
        EXPECT_EQ(Saved(store), serialised());
    }

    // The copy has the same values, but it does not take over the knowledge of what was last
    // written, so its first save goes through.
    PermanentStore copy = store;
    prefs->Set(PermanentStore::PlayerPrefsKey, std::string("untouched"));
    EXPECT_EQ(Saved(copy), serialised()) << "a copy has written nothing yet";
}
