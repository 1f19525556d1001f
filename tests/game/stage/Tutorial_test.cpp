// The first stage's tutorial in the real shop: when it shows its instruction, where it points the camera,
// when it steps on, and what it leaves in the progress record.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "game/GameSetup.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/Tutorial.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"

using game::ItemType;

namespace {

constexpr float Step = 1.0f / 60.0f;

// Each test runs the shop in an engine of its own. The three pointers belong to the loaded scene,
// so a scene load makes them stale and Find has to fetch them again before they are used.
class TutorialTest : public ::testing::Test {
protected:
    void Load() {
        game = &testing_support::LoadShop(engine);
        Find();
    }
    void Find() {
        game = engine.GetScene().FindObjectOfType<game::Game>();
        ASSERT_NE(game, nullptr);
        tutorial = engine.GetScene().FindObjectOfType<game::Tutorial>();
        ASSERT_NE(tutorial, nullptr);
        player = engine.GetScene().FindObjectOfType<game::Player>();
        ASSERT_NE(player, nullptr);
    }
    // A save made by an earlier run, then the shop loaded from it.
    void LoadFromSave(const std::function<void(game::PermanentStore&)>& edit) {
        // The first load comes before the edit so that edit gets a store the shop has already set
        // up, with its area list filled. Pointers read inside edit are still those of this first
        // load, because Find runs again after the reload.
        Load();
        edit(Store());
        Store().Save();
        ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
        engine.Frame(Step);
        Find();
    }
    // The half added before the cast rounds to the nearest frame: 1.9 s comes to 114 frames even
    // if the division lands just under 114.
    void Seconds(float s) { engine.Run(static_cast<int>(s / Step + 0.5f), Step); }
    static game::PermanentStore& Store() { return game::PermanentStore::Instance(); }
    // A flag list that is absent, or shorter than the index, reads as "not cleared".
    bool StageFlag(int index) const {
        const auto& flags = Store().stageTutorialClearFlags;
        return flags && index < static_cast<int>(flags->size()) && (*flags)[static_cast<std::size_t>(index)];
    }
    // Whom the focus camera shows, when it is the live one.
    const engine::Transform* Focused() const {
        // The live camera is the one with the higher priority. Equal priorities count as no focus,
        // so nullptr means the main camera is showing or the focus camera follows nothing.
        return game->facilityFocusCamera->priority > game->mainCamera->priority
                   ? game->facilityFocusCamera->follow.Get()
                   : nullptr;
    }
    const engine::Transform* Circle() const { return &tutorial->Instruction1Circle->transform; }
    const engine::Transform* BedAt(std::size_t i) const { return &game->BedList().at(i)->transform; }
    void ClosePanel() { game->gameStartPanel->Close(); }

    // Declared before the engine, so it is destroyed after it and is still capturing while the
    // engine shuts down.
    engine::LogCapture log;  // the shop's clips are not generated in the source tree
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    game::Game* game = nullptr;
    game::Tutorial* tutorial = nullptr;
    game::Player* player = nullptr;
};

TEST_F(TutorialTest, FirstLaunchShowsTheInstructionOnceTheStartPanelClosesAndShowsItsCircleForTwoSeconds) {
    Load();
    Seconds(1.5f);  // past the skip check, which found nothing done
    ASSERT_TRUE(tutorial->IsEnabled());
    EXPECT_FALSE(tutorial->Instruction1->ActiveSelf()) << "shown under the start panel";
    EXPECT_EQ(Focused(), nullptr);

    ClosePanel();
    engine.Frame(Step);
    EXPECT_EQ(tutorial->Step(), 2);
    EXPECT_TRUE(tutorial->Instruction1->ActiveSelf());
    EXPECT_EQ(Focused(), Circle());
    // 114 frames stop just short of the two seconds; the 12 frames after them bring the total to
    // 2.1 s, so the end of the focus lies between the two checks.
    Seconds(1.9f);
    EXPECT_EQ(Focused(), Circle());
    Seconds(0.2f);
    EXPECT_EQ(Focused(), nullptr) << "the focus lasts 2 s";
    EXPECT_TRUE(tutorial->Instruction1->ActiveSelf()) << "the instruction stays until the first linen is carried";
    EXPECT_FALSE(StageFlag(0));
}

TEST_F(TutorialTest, ASaveWithTwoMarkersShowingFinishesTheTutorialSilentlyAfterOneSecond) {
    LoadFromSave([this](game::PermanentStore& store) {
        // Areas 1 and 2 were bought in an earlier run: their finished looks are the markers.
        for (int area : {1, 2}) {
            // An area at its top grade counts as bought out, which is what shows its finished look
            // after the reload.
            auto& state = store.openConditions.at(static_cast<std::size_t>(area));
            state.grade = state.maxGrade;
        }
        ASSERT_GE(tutorial->skipCheckObjList.size(), 2u);
    });
    EXPECT_EQ(static_cast<int>(tutorial->skipCheckObjList.size()), 2);
    for (const auto& marker : tutorial->skipCheckObjList) EXPECT_TRUE(marker->ActiveSelf());
    ClosePanel();
    // One frame already ran after the reload, so 54 more make 55, about 0.92 s. The next 12 make
    // 67, about 1.12 s, and the one second mark falls between the two flag checks.
    Seconds(0.9f);
    EXPECT_FALSE(StageFlag(0));
    Seconds(0.2f);
    EXPECT_TRUE(StageFlag(0));
    EXPECT_TRUE(Store().customerMove.isTutorial);
    EXPECT_FALSE(tutorial->IsEnabled());
    // The start panel is closed by now, so a tutorial still at work would have shown its
    // instruction and moved the camera.
    Seconds(1.0f);
    EXPECT_FALSE(tutorial->Instruction1->ActiveSelf());
    EXPECT_EQ(Focused(), nullptr);
}

TEST_F(TutorialTest, OnlyTheFirstLinenKindAdvancesTheStepAfterTheInstruction) {
    Load();
    ClosePanel();
    // Long enough to get past the one second skip check, so that step 2 is where the tutorial
    // waits for the player.
    Seconds(1.2f);
    ASSERT_EQ(tutorial->Step(), 2);
    // Money and the other three kinds go in first: a step that reacted to any stock at all would
    // leave 2 here.
    for (ItemType other : {ItemType::FieldItem2, ItemType::FieldItem3, ItemType::FieldItem4, ItemType::Money})
        player->AddStock(other, 1);
    Seconds(0.5f);
    EXPECT_EQ(tutorial->Step(), 2);
    EXPECT_TRUE(tutorial->Instruction1->ActiveSelf());

    player->AddStock(ItemType::FieldItem1, 1);
    engine.Frame(Step);
    EXPECT_EQ(tutorial->Step(), 3);
    EXPECT_FALSE(tutorial->Instruction1->ActiveSelf());
    Seconds(3.5f);  // the circle's focus ends, and the one asked for meanwhile is retried
    EXPECT_EQ(Focused(), BedAt(0));
}

TEST_F(TutorialTest, LaterStagesArmTheVipTutorialOnlyWhileVipCustomersAreOff) {
    struct Case {
        bool vipEnable, isTutorialAfter;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.vipEnable ? "VIP on" : "VIP off");
        LoadFromSave([&c](game::PermanentStore& store) {
            store.stageIndex = 3;
            // The reload must see a stage that is not set up yet. isTutorial is cleared below for
            // the same reason: a true afterwards can only come from the stage's start.
            store.stageIsInitialized = false;
            store.customerMove.vipEnable = c.vipEnable;
            store.customerMove.isTutorial = false;
        });
        EXPECT_EQ(Store().stageIndex, 3);
        EXPECT_EQ(Store().customerMove.isTutorial, c.isTutorialAfter);
        ClosePanel();
        // Twice the length of the skip check with the panel closed, which on the first stage would
        // already have led to step 2.
        Seconds(2.0f);
        EXPECT_EQ(tutorial->Step(), 0) << "nothing to teach past the first stage";
        EXPECT_FALSE(tutorial->Instruction1->ActiveSelf());
    }
}

TEST_F(TutorialTest, StepsOneAndTwoAdvanceInOneFrameAndTheBedsFocusFollowsTheCircles) {
    Load();
    Seconds(1.2f);
    player->AddStock(ItemType::FieldItem1, 1);  // carried already when the panel goes
    ClosePanel();
    // Both conditions hold before this frame, the closed panel and the carried linen, so a single
    // update passes through steps 1 and 2 and stops at 3.
    engine.Frame(Step);
    EXPECT_EQ(tutorial->Step(), 3);
    EXPECT_FALSE(tutorial->Instruction1->ActiveSelf());
    EXPECT_EQ(Focused(), Circle());
    // The circle's focus has just run out, but the bed's request is repeated at intervals, so the
    // check rules out the bed and does not ask for an empty focus.
    Seconds(2.1f);
    EXPECT_NE(Focused(), BedAt(0)) << "the bed's focus waits for the circle's, then for its retry";
    Seconds(1.0f);
    EXPECT_EQ(Focused(), BedAt(0));
    // Outlasts the bed's own two seconds, after which the camera goes back to the player's view.
    Seconds(2.1f);
    EXPECT_EQ(Focused(), nullptr);
}

TEST_F(TutorialTest, TheFirstMoneyAndTheMarkersTakeItToTheEnd) {
    Load();
    ClosePanel();
    Seconds(1.2f);
    player->AddStock(ItemType::FieldItem1, 1);
    Seconds(4.0f);
    ASSERT_EQ(tutorial->Step(), 3);
    game->Cashier()->AddMoney(1);  // the first customer paid
    engine.Frame(Step);
    EXPECT_EQ(tutorial->Step(), 4);
    EXPECT_TRUE(tutorial->firstMoney->ActiveSelf());
    Seconds(3.5f);
    EXPECT_EQ(Focused(), &tutorial->firstMoney->transform);
    // Emptying the cashier is what step 4 waits for; the focus then moves on to the second bed,
    // index 1.
    game->Cashier()->GetMoney();  // the player took it
    Seconds(1.0f);
    EXPECT_EQ(tutorial->Step(), 5);
    Seconds(3.0f);
    EXPECT_EQ(Focused(), BedAt(1));

    // The markers are switched on by hand here, in place of buying two areas.
    tutorial->skipCheckObjList[0]->SetActive(true);
    Seconds(0.5f);
    EXPECT_TRUE(tutorial->IsEnabled()) << "one marker is not enough";
    tutorial->skipCheckObjList[1]->SetActive(true);
    // One frame is enough at this point, unlike the skip check at the start, which waits a second.
    engine.Frame(Step);
    EXPECT_FALSE(tutorial->IsEnabled());
    EXPECT_TRUE(StageFlag(0));
    EXPECT_TRUE(Store().customerMove.isTutorial);
    // Written by the stage controller's save every second.
    Seconds(1.1f);
    ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
    engine.Frame(Step);
    EXPECT_TRUE(StageFlag(0));
    // The reload replaced the scene, so the tutorial has to be looked up again; the fixture's
    // pointer belongs to the old one.
    auto* again = engine.GetScene().FindObjectOfType<game::Tutorial>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsEnabled()) << "a finished tutorial does not replay";
}

}  // namespace
