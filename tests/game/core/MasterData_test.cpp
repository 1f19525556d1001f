/*
 * Checks how the stage and player grade tables are read from JSON, and how item types map to
 * indices. The tables are fed in two ways: as text handed straight to a loader, for the filtering
 * and ordering rules, and as files under a resource root, for errors and for the shipped data.
 * Load reads both tables, so a test that breaks one must keep the other valid. Results are read
 * back through static getters that answer from the current game context, which the fixture makes
 * anew for each test.
 */
#include "game/core/MasterData.h"

#include <gtest/gtest.h>

#include "engine/storage/Resources.h"
#include "game/core/GameContext.h"
#include "game/core/ItemTypeExtension.h"
#include "support/TempDir.h"

using game::ItemType;
using game::ItemTypeExtension;
using game::MasterData;
using game::MasterDataError;

namespace {
class MasterDataTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Resources::SetRoot(_previousRoot); }
    // Read while the fixture is being built, before a test body can call SetRoot, so TearDown puts
    // back the root that was there before even when an assertion ends the test early.
    std::filesystem::path _previousRoot = engine::Resources::Root();
    game::GameContext context;
};
}  // namespace

// Rows with a stage number of 0 or below are dropped, leaving 1, 2, 2, 3 and 5. Duplicates are
// both kept and the gap at 4 is not filled, so an entry's place in the list is its rank among the
// rows, not its stage number. A goal that is zero, negative or absent becomes an empty goal, not
// an error.
TEST_F(MasterDataTest, StagesAreFilteredOrderedStablyAndGoalsTrimmed) {
    MasterData::LoadStagesFromText(R"({"payload":[
        {"stageNumber":3,"goalMoneyNumber":300},
        {"stageNumber":0,"goalMoneyNumber":999},
        {"stageNumber":1,"goalMoneyNumber":100,"unknown":true},
        {"stageNumber":2,"goalMoneyNumber":0},
        {"stageNumber":-4,"goalMoneyNumber":5},
        {"stageNumber":2,"goalMoneyNumber":-7},
        {"stageNumber":5}
    ]})",
                                   "test");
    EXPECT_EQ(MasterData::TotalStageCount(), 5);
    using Goal = MasterData::Goal;
    std::vector<Goal> expected{{{0, 100}}, {}, {}, {{0, 300}}, {}};
    EXPECT_EQ(MasterData::SalesGoalOfStage(), expected);
}

// Grades 0 and -1 are dropped and the rest sorted, so index 0 holds grade 1 and index 1 holds
// grade 2 in all three lists. The -1 row also has a negative speed and no maxStackHeight, yet
// loading succeeds: a dropped row is not held to the limits on its fields.
TEST_F(MasterDataTest, GradesDropNonPositiveRowsAndIndexFromTheSmallest) {
    MasterData::LoadPlayerGradesFromText(R"({"payload":[
        {"grade":2,"speed":6.5,"maxStocks":10,"maxStackHeight":5},
        {"grade":0,"speed":1,"maxStocks":1,"maxStackHeight":1},
        {"grade":1,"speed":5,"maxStocks":6,"maxStackHeight":3},
        {"grade":-1,"speed":-9,"maxStocks":9}
    ]})",
                                         "test");
    EXPECT_EQ(MasterData::PlayerSpeedOfGrade(), (std::vector<float>{5.0f, 6.5f}));
    EXPECT_EQ(MasterData::PlayerMaxStocksOfGrade(), (std::vector<int>{6, 10}));
    EXPECT_EQ(MasterData::PlayerMaxStackHeightOfGrade(), (std::vector<int>{3, 5}));
}

TEST_F(MasterDataTest, BadResourcesNameThePathAndKeepThePreviousTables) {
    testing_support::TempDir dir;
    engine::Resources::SetRoot(dir.Path());
    const auto stages = dir / "TextAssets/Master/stages.json";
    const auto grades = dir / "TextAssets/Master/playerGrades.json";
    // A good pair of tables is loaded first, so that there is something to keep when the later
    // loads fail.
    testing_support::WriteFile(grades, R"({"payload":[{"grade":1,"speed":5,"maxStocks":5,"maxStackHeight":5}]})");
    testing_support::WriteFile(stages, R"({"payload":[{"stageNumber":1,"goalMoneyNumber":10}]})");
    MasterData::Load();
    ASSERT_EQ(MasterData::TotalStageCount(), 1);

    struct Case {
        const char* text;
        const char* says;
    };
    // Each text is paired with a fragment its error must contain. The cases go from broken syntax
    // through wrong shapes to bad numbers: 1e300 and -3e9 do not fit a 32-bit int, and
    // 9223372036854775808 is one more than a signed 64-bit integer can hold. 2000000000 would fit
    // an int but is still refused, so the goal has a tighter limit of its own. A table whose only
    // row is stage 0 fails because filtering leaves nothing.
    const Case cases[] = {
        {"{\"payload\":[", "not valid JSON"},
        {"[1,2]", "payload"},
        {"{\"rows\":[]}", "payload"},
        {"{\"payload\":[{\"stageNumber\":\"one\"}]}", "stageNumber"},
        {"{\"payload\":[7]}", "payload[0]: not an object"},
        {"{\"payload\":[{\"stageNumber\":1e300,\"goalMoneyNumber\":1}]}", "stageNumber"},
        {"{\"payload\":[{\"stageNumber\":1,\"goalMoneyNumber\":-3e9}]}", "goalMoneyNumber"},
        {"{\"payload\":[{\"stageNumber\":0,\"goalMoneyNumber\":1}]}", "no stage row"},
        {"{\"payload\":[{\"stageNumber\":1.5,\"goalMoneyNumber\":1}]}", "payload[0].stageNumber: 1.5 is not a whole"},
        {"{\"payload\":[{\"stageNumber\":1,\"goalMoneyNumber\":1e308}]}", "payload[0].goalMoneyNumber: 1e+308 does"},
        {"{\"payload\":[{\"stageNumber\":9223372036854775808}]}", "payload[0].stageNumber: 9223372036854775808"},
        {"{\"payload\":[{\"stageNumber\":1,\"goalMoneyNumber\":2000000000}]}", "goalMoneyNumber: 2000000000 is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::WriteFile(stages, c.text);
        try {
            MasterData::Load();
            // Reached only if Load did not throw, which would mean the bad table was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const MasterDataError& e) {
            EXPECT_NE(std::string(e.what()).find(stages.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // Checked after every failure, because a load that cleared the table before parsing would
        // leave 0 here.
        EXPECT_EQ(MasterData::TotalStageCount(), 1);
    }

    // The stage file is made valid again, so that any error from here on comes from the grades.
    testing_support::WriteFile(stages, R"({"payload":[{"stageNumber":1,"goalMoneyNumber":10}]})");
    // A grade the player could not move or carry at is a broken table, not a design.
    const Case badGrades[] = {
        {R"({"grade":1,"speed":0,"maxStocks":5,"maxStackHeight":5})", "payload[0].speed: 0 is not within"},
        {R"({"grade":1,"speed":1e39,"maxStocks":5,"maxStackHeight":5})", "payload[0].speed: 1e+39 is not within"},
        {R"({"grade":1,"maxStocks":5,"maxStackHeight":5})", "payload[0].speed: missing"},
        {R"({"grade":1,"speed":5,"maxStocks":-2,"maxStackHeight":5})", "payload[0].maxStocks: -2 is not within"},
        {R"({"grade":1,"speed":5,"maxStocks":5})", "payload[0].maxStackHeight: 0 is not within"},
        {R"({"grade":1,"speed":5,"maxStocks":2.5,"maxStackHeight":5})", "payload[0].maxStocks: 2.5 is not a whole"},
    };
    // Each text is a single row wrapped into a payload, hence index 0 in the messages. 1e39 is a
    // valid double but exceeds the largest float, about 3.4e38. An absent speed is reported as
    // missing, while an absent maxStackHeight is read as 0 and then fails its range.
    for (const Case& c : badGrades) {
        SCOPED_TRACE(c.text);
        testing_support::WriteFile(grades, std::string(R"({"payload":[)") + c.text + "]}");
        try {
            MasterData::Load();
            ADD_FAILURE() << "loaded";
        } catch (const MasterDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // The one speed of 5 comes from the first good load and must outlast every rejected table.
        EXPECT_EQ(MasterData::PlayerSpeedOfGrade(), std::vector<float>{5.0f});
    }
    // With the file gone there is no content to blame, so the error has to name the resource path,
    // here without its extension.
    std::filesystem::remove(grades);
    try {
        MasterData::Load();
        ADD_FAILURE() << "loaded without the grades";
    } catch (const MasterDataError& e) {
        EXPECT_NE(std::string(e.what()).find("TextAssets/Master/playerGrades"), std::string::npos) << e.what();
    }
}

TEST_F(MasterDataTest, ShippedTablesCoverTwentyStagesAndEveryReachableGrade) {
    // Points at the real assets in the source tree, so this test guards the data itself: an edit
    // to the tables that breaks these rules fails here.
    engine::Resources::SetRoot(std::filesystem::path(LINENDASH_SOURCE_DIR) / "assets");
    MasterData::Load();
    ASSERT_EQ(MasterData::TotalStageCount(), 20);
    int previous = 0;
    for (const auto& goal : MasterData::SalesGoalOfStage()) {
        // The size must be asserted before goal[0] is read, since a stage without a goal has an
        // empty list. As previous starts at 0, the first goal has to be positive too.
        ASSERT_EQ(goal.size(), 1u);
        EXPECT_GT(goal[0].second, previous);  // every stage asks for more than the one before
        previous = goal[0].second;
    }
    // Grade 0 plus one grade per player grade-up area of the shop.
    EXPECT_EQ(MasterData::PlayerSpeedOfGrade().size(), 4u);
}

// Items and field items are numbered separately, each from 0, and -1 means the type does not
// belong to that numbering. So Money is 0 in one and -1 in the other, and FieldItem1 the reverse.
// A raw value outside the field items, such as 105, also gives -1 and not an index past the end.
TEST(ItemTypeExtension, IndexMaps) {
    EXPECT_EQ(ItemTypeExtension::GetItemIndex(ItemType::Money), 0);
    EXPECT_EQ(ItemTypeExtension::GetItemIndex(ItemType::FieldItem1), -1);
    EXPECT_EQ(ItemTypeExtension::GetFieldItemIndex(ItemType::Money), -1);
    EXPECT_EQ(ItemTypeExtension::GetFieldItemIndex(ItemType::FieldItem1), 0);
    EXPECT_EQ(ItemTypeExtension::GetFieldItemIndex(ItemType::FieldItem4), 3);
    EXPECT_EQ(ItemTypeExtension::GetFieldItemIndex(static_cast<ItemType>(105)), -1);
    EXPECT_FALSE(ItemTypeExtension::IsFieldItem(ItemType::None));
    EXPECT_TRUE(ItemTypeExtension::IsFieldItem(ItemType::FieldItem2));
}
