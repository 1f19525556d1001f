// The goal counter, the sales goal and the stage clear on a small stage: a controller, a player, the counter
// and its balloon, a clear panel and a world map.
#include "game/stage/Goal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/ItemCountRow.h"
#include "game/publishing/PublishingState.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/stage/SmoothScaler.h"
#include "game/stage/WorldMapPanel.h"
#include "game/store/PermanentStore.h"
#include "support/PlayerFixture.h"
#include "support/PublisherFixture.h"

using namespace game;

namespace {

// Goals of 50, 0, 80, then 100 to 400: six stages.
constexpr const char* TestStages = R"({"payload":[
    {"stageNumber":1,"goalMoneyNumber":50},
    {"stageNumber":2,"goalMoneyNumber":0},
    {"stageNumber":3,"goalMoneyNumber":80},
    {"stageNumber":4,"goalMoneyNumber":100},
    {"stageNumber":5,"goalMoneyNumber":200},
    {"stageNumber":6,"goalMoneyNumber":400}]})";

// Puts the counter, its balloon and the panels onto the player fixture's stage. A derived fixture
// picks another stage table or start index by setting the members below and then calling this
// BeforeStart, which copies them into the master data and the store.
class SalesGoalTest : public testing_support::PlayerFixture {
protected:
    void BeforeStart() override {
        // The stage table and the stored index have to be in place before the controller starts,
        // because its sales goal comes from the table's entry for that index.
        MasterData::LoadStagesFromText(stages, "test stages");
        Store().stageIndex = stageIndex;
        engine::Scene& scene = engine.GetScene();
        // Configured before anything of it wakes, as a scene is.
        scene.BeginConstruction();
        auto& counter = scene.CreateGameObject("Goal");
        counter.SetTag("Goal");
        goal = &counter.AddComponent<Goal>();
        game->goal = goal;

        auto& balloonObject = scene.CreateGameObject("SalesGoalBalloon", &counter.transform);
        balloonObject.AddComponent<SmoothScaler>();
        balloon = &balloonObject.AddComponent<SalesGoalBalloon>();
        // The balloon's resting scale, which the grow and shrink test measures against.
        balloon->_shrinkRatio = 0.8f;
        background = &scene.CreateGameObject("Balloon 1", &balloonObject.transform).AddComponent<engine::Image>();
        balloon->balloons.emplace_back(background);
        auto& rowObject = scene.CreateGameObject("Row", &balloonObject.transform);
        auto& row = rowObject.AddComponent<ItemCountRow>();
        row.countText = &scene.CreateGameObject("Count", &rowObject.transform).AddComponent<engine::Text>();
        balloon->itemCountRows.emplace_back(&row);
        game->salesGoalBalloon = balloon;
        game->clearStageEffect = &scene.CreateGameObject("ClearStageEffect");
        // Hidden here, so that a clear switching it on can be seen.
        game->clearStageEffect->SetActive(false);

        auto& startObject = scene.CreateGameObject("GameStartPanel");
        game->gameStartPanel = &startObject.AddComponent<GameStartPanel>();
        startObject.SetActive(false);
        auto& clearObject = scene.CreateGameObject("GameClearPanel");
        clear = &clearObject.AddComponent<GameClearPanel>();
        clearObject.SetActive(false);
        game->gameClearPanel = clear;
        auto& mapObject = scene.CreateGameObject("WorldMapPanel");
        engine::EnsureRect(mapObject);
        map = &mapObject.AddComponent<WorldMapPanel>();
        mapObject.SetActive(false);
        game->worldMapPanel = map;
        scene.EndConstruction();
    }

    PermanentStore& Store() const { return PermanentStore::Instance(); }
    // Units sold toward the stage's single goal entry. A fresh record may hold an empty list, so
    // it is grown to one entry before a reference into it is handed out. A later resize of that
    // list would leave the reference dangling, hence a new call for each use.
    int& Sold() const {
        auto& sold = Store().player.soldItems;
        if (sold.empty()) sold.resize(1, 0);
        return sold[0];
    }
    int& Money() const { return Store().player.stock->money; }
    void RunSeconds(float seconds) {
        // Rounds to the nearest whole frame. Plain truncation would lose a frame whenever the
        // division comes out slightly below a whole number.
        const int frames = static_cast<int>(seconds / Step + 0.5f);
        engine.Run(frames, Step);
    }
    // The attribution SDK hears tokens; the publisher configuration says whose they are.
    const std::vector<std::string>& Tracked() { return sdks.GetAttribution().TrackedEvents(); }
    // Translates the tokens tracked after the first `before` ones back into operation names, by
    // searching the configuration's table in reverse. A token without an entry is reported with
    // its text instead of being dropped, so a comparison fails with something readable.
    std::vector<std::string> EventsSince(std::size_t before) {
        const auto& tokens = PublishingState::Current().Config().eventTokens;
        std::vector<std::string> names;
        for (std::size_t i = before; i < Tracked().size(); ++i) {
            std::string name = "unknown token " + Tracked()[i];
            for (const auto& [operation, token] : tokens)
                if (token == Tracked()[i]) name = operation;
            names.push_back(name);
        }
        return names;
    }

    engine::sdk::Sdks sdks{engine, testing_support::QuickSdkOptions()};
    // Inputs to BeforeStart. Changing them after it has run has no effect on the stage.
    const char* stages = TestStages;
    int stageIndex = 0;
    Goal* goal = nullptr;
    SalesGoalBalloon* balloon = nullptr;
    engine::Image* background = nullptr;
    GameClearPanel* clear = nullptr;
    WorldMapPanel* map = nullptr;
};

}  // namespace

// With a goal of 50 and 45 sold, 5 are left. One stay still takes ten units from the 20 in stock:
// 55 sold, 10 left in hand, and the balloon stops at 0 instead of showing -5.
TEST_F(SalesGoalTest, OneStayTakesTenUnitsAndTheNextFrameClears) {
    ASSERT_TRUE(goal->IsWorking());
    EXPECT_TRUE(background->gameObject.ActiveSelf());
    Sold() = 45;
    Money() = 20;
    // Writing to the record directly tells nobody, so the balloon is refreshed by hand before it
    // is read.
    game->UpdateDisplayCounts();
    EXPECT_EQ(balloon->Shown(), (SalesGoalBalloon::Remains{{ItemType::Money, 5}}));

    goal->OnPlayerStay();
    // The progress was read once, before the first take: the counter goes on past the goal.
    EXPECT_EQ(Sold(), 55);
    EXPECT_EQ(Money(), 10);
    EXPECT_EQ(balloon->Shown(), (SalesGoalBalloon::Remains{{ItemType::Money, 0}}));
    EXPECT_FALSE(game->StageIsCleared()) << "the controller sees the goal in its own frame";

    goal->OnPlayerStay();  // within the cool time
    EXPECT_EQ(Money(), 10);

    engine.Run(1, Step);
    EXPECT_TRUE(game->StageIsCleared());
    EXPECT_EQ(Store().stageIndex, 1);
}

// The counterpart of the overshoot above: the goal is checked before the first unit is taken, so
// at exactly 50 of 50 the stock stays untouched.
TEST_F(SalesGoalTest, AReachedGoalTakesNothing) {
    Sold() = 50;
    Money() = 20;
    goal->OnPlayerStay();
    EXPECT_EQ(Sold(), 50);
    EXPECT_EQ(Money(), 20);
}

TEST_F(SalesGoalTest, TheCoolTimeShrinksTheLongerTheGameRuns) {
    // Enough for two stays of ten units, with the goal of 50 still unreached. The second stay is
    // then refused neither for lack of money nor for a reached goal, and the second in between
    // lets the first cool time run out.
    Money() = 100;
    goal->OnPlayerStay();
    const float early = goal->ReceiveTimeout();
    EXPECT_GT(early, 0.0f);
    EXPECT_LE(early, 0.01f);
    RunSeconds(1.0f);
    goal->OnPlayerStay();
    EXPECT_LT(goal->ReceiveTimeout(), early);
}

TEST_F(SalesGoalTest, ProgressIsAPercentCappedAtAHundred) {
    const struct {
        // 25 of 50 gives 50 percent. 80 of 50 would be 160 and is capped at 100, which matters
        // because a stay can sell past the goal.
        int sold;
        float percent;
    } cases[] = {{25, 50.0f}, {0, 0.0f}, {80, 100.0f}, {50, 100.0f}};
    for (const auto& c : cases) {
        Sold() = c.sold;
        const auto progress = game->GetGoalProgress();
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(progress[0].first, 0);
        EXPECT_FLOAT_EQ(progress[0].second, c.percent) << c.sold << " of 50";
    }
}

TEST_F(SalesGoalTest, EnteringTheCounterGrowsTheBalloonAndLeavingShrinksIt) {
    EXPECT_FLOAT_EQ(balloon->transform.LocalScale().x, 0.8f);
    balloon->Expand();
    RunSeconds(0.2f);
    EXPECT_NEAR(balloon->transform.LocalScale().x, 1.0f, 1e-4f);
    balloon->Shrink();
    RunSeconds(0.1f);
    // Still clearly above the resting scale after half the time, so the balloon eases back and
    // does not jump.
    EXPECT_GT(balloon->transform.LocalScale().x, 0.81f);
    RunSeconds(0.1f);
    EXPECT_NEAR(balloon->transform.LocalScale().x, 0.8f, 1e-4f);
}

TEST_F(SalesGoalTest, SellingCountsTheUnitRefreshesTheBalloonAndSparklesBriefly) {
    // Calls the player's sale handler directly, without the counter, so exactly one unit is
    // counted: 50 - 1 leaves 49.
    player->OnSellItemToGoal(ItemType::Money);
    EXPECT_EQ(Sold(), 1);
    EXPECT_EQ(balloon->Shown(), (SalesGoalBalloon::Remains{{ItemType::Money, 49}}));
    EXPECT_FLOAT_EQ(player->EffectTimeoutMoney(), 0.2f);
    RunSeconds(0.1f);
    EXPECT_GT(player->EffectTimeoutMoney(), 0.0f);
    RunSeconds(0.12f);
    // 0.22 s have passed against a timeout of 0.2 s. The exact comparison holds because the
    // timeout stops at zero and does not run below it.
    EXPECT_EQ(player->EffectTimeoutMoney(), 0.0f);
    try {
        player->OnSellItemToGoal(ItemType::FieldItem1);
        ADD_FAILURE() << "a field item was counted as a sale";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("itemType"), std::string::npos);
    }
    // The refused field item must leave the count as it was.
    EXPECT_EQ(Sold(), 1);
}

TEST_F(SalesGoalTest, TheClearSavesTheNextStageAndOpensThePanelLater) {
    // Start-up may already have tracked events, so what the clear sends is counted from here.
    const std::size_t before = Tracked().size();
    Sold() = 50;
    engine.Run(1, Step);
    ASSERT_TRUE(game->StageIsCleared());
    EXPECT_EQ(EventsSince(before), std::vector<std::string>{"Stage01Clear"});
    EXPECT_TRUE(game->clearStageEffect->ActiveSelf());

    // What was saved already names the next stage: a game closed now opens on it.
    PermanentStore saved;
    // A second store read back from the saved record, independent of the live one, shows what a
    // restart would find.
    saved.LoadFromPlayerPrefs();
    EXPECT_EQ(saved.stageIndex, 1);
    EXPECT_FALSE(saved.stageIsInitialized);

    // Brackets the delay: the panel is still closed 0.76 s after the clear and open at 0.82 s.
    RunSeconds(0.76f);
    EXPECT_FALSE(clear->IsOpen());
    RunSeconds(0.06f);
    EXPECT_TRUE(clear->IsOpen());

    // The clear is seen once: later frames neither clear again nor send another event.
    RunSeconds(0.5f);
    EXPECT_EQ(Store().stageIndex, 1);
    EXPECT_EQ(EventsSince(before).size(), 1u);

    clear->OnClickNextStageButton();
    EXPECT_TRUE(map->IsOpen());
    EXPECT_FALSE(clear->IsOpen());
}

class EmptyGoalTest : public SalesGoalTest {
protected:
    void BeforeStart() override {
        // Must be set before the base version runs, since that copies it into the store.
        stageIndex = 1;  // goalMoneyNumber 0
        SalesGoalTest::BeforeStart();
    }
};

// No frame is run here before the checks: with nothing to sell, the stage was already cleared
// during the fixture's start, and the stored index went from 1 to 2. The start card did open, and
// the clear panel closes it later.
TEST_F(EmptyGoalTest, AStageWithoutAGoalClearsOnTheFirstFrameAndShowsNoBalloon) {
    EXPECT_TRUE(game->SalesGoal().empty());
    EXPECT_TRUE(game->StageIsCleared());
    EXPECT_FALSE(balloon->gameObject.ActiveSelf());
    EXPECT_EQ(Store().stageIndex, 2);
    EXPECT_TRUE(game->GetGoalProgress().empty());
    EXPECT_TRUE(game->gameStartPanel->IsOpen());
    RunSeconds(0.85f);
    EXPECT_TRUE(clear->IsOpen());
    EXPECT_FALSE(game->gameStartPanel->IsOpen()) << "the start card does not stay under the clear panel";
}

// Clearing each stage index: its attribution event, and where the record goes next.
class ClearEachStageTest : public SalesGoalTest, public ::testing::WithParamInterface<int> {
protected:
    void BeforeStart() override {
        // Every stage gets a goal above zero. In the shared table index 1 has a goal of 0 and
        // would be cleared during start-up, before the test makes its own call.
        stages = R"({"payload":[{"stageNumber":1,"goalMoneyNumber":5},{"stageNumber":2,"goalMoneyNumber":5},
            {"stageNumber":3,"goalMoneyNumber":5},{"stageNumber":4,"goalMoneyNumber":5},
            {"stageNumber":5,"goalMoneyNumber":5},{"stageNumber":6,"goalMoneyNumber":5}]})";
        stageIndex = GetParam();
        SalesGoalTest::BeforeStart();
    }
};

TEST_P(ClearEachStageTest, SendsItsEventAndAdvances) {
    const int cleared = GetParam();
    const char* expected[] = {"Stage01Clear", "Stage02Clear", "Stage03Clear", "Stage04Clear", "Stage05Clear"};
    // All flags start out false, so a true flag for stage 0 can only come from the wrap after the
    // last stage.
    Store().stageTutorialClearFlags = std::vector<bool>(6, false);
    const std::size_t before = Tracked().size();
    // Clears directly, without any sale, so the outcome depends on the stage index alone.
    game->ClearStage();
    const auto events = EventsSince(before);
    if (cleared < 5)
        EXPECT_EQ(events, std::vector<std::string>{expected[cleared]});
    else
        EXPECT_TRUE(events.empty()) << "stage index " << cleared << " sends nothing";
    // With six stages index 5 is the last: clearing it leads back to 0, while clearing 2 leads to
    // 3.
    const bool last = cleared == MasterData::TotalStageCount() - 1;
    EXPECT_EQ(Store().stageIndex, last ? 0 : cleared + 1);
    EXPECT_EQ(Store().stageTutorialClearFlags->at(0), last) << "stage 0 is replayed without its tutorial";
    EXPECT_FALSE(Store().stageIsInitialized);
}

// One case for each of the six stages in the table above. The two have to grow together.
INSTANTIATE_TEST_SUITE_P(Stages, ClearEachStageTest, ::testing::Values(0, 1, 2, 3, 4, 5));

TEST_F(SalesGoalTest, TheWrapMakesTheTutorialFlagsWhenTheRecordHasNone) {
    // Set after the stage has started: the clear goes by the record's index at that moment,
    // otherwise it would advance from 0 to 1 and never wrap.
    Store().stageIndex = 5;
    Store().stageTutorialClearFlags.reset();
    game->ClearStage();
    EXPECT_EQ(Store().stageIndex, 0);
    ASSERT_TRUE(Store().stageTutorialClearFlags.has_value());
    EXPECT_TRUE(Store().stageTutorialClearFlags->at(0));
}
