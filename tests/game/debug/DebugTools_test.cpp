// The development build's tools in the real shop: the menu's sliders and what they set, its pause, its
// stage jump and wipe; the play timer and what it stores; the recording zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/GameSetup.h"
#include "game/core/MasterData.h"
#include "game/customers/Bed.h"
#include "game/debug/DebugButton.h"
#include "game/debug/DebugMenuGui.h"
#include "game/debug/DebugTimer.h"
#include "game/debug/Menu.h"
#include "game/debug/ZoomCameraForRecording.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"
#include "support/PlayerFixture.h"
#include "support/ShopFixture.h"

using game::ItemType;

namespace {

// A sixtieth has no exact binary form, so times summed over many frames drift slightly and are
// compared with tolerances. Exact comparisons of the clock are kept for when it stands still.
constexpr float Step = 1.0f / 60.0f;

// The fixture loads the shop and reaches the tools as the scene links them: the button leads to
// the menu, the menu to the timer, and the menu's GUI to the zoom. These objects belong to the
// loaded scene, so after each reload Find must run again before a test touches them. What has to
// outlast a reload is read from the permanent store or PlayerPrefs.
class DebugTools : public ::testing::Test {
protected:
    void SetUp() override { Load(); }
    void Load() {
        game = &testing_support::LoadShop(engine);
        Find();
    }
    void Find() {
        engine::Scene& scene = engine.GetScene();
        game = scene.FindObjectOfType<game::Game>();
        button = scene.FindObjectOfType<game::DebugButton>();
        ASSERT_NE(button, nullptr);
        menu = button->menu.Get();
        ASSERT_NE(menu, nullptr);
        timer = menu->debugTimer.Get();
        player = scene.FindObjectOfType<game::Player>();
        zoom = scene.FindObjectOfType<game::DebugMenuGui>()->zoom.Get();
    }
    // Call this after anything that asks for a reload. The first frame carries it out, the second
    // lets the new scene run once, and Find then replaces pointers that still refer to the old
    // scene.
    void Reloaded() {
        engine.Frame(Step);  // the reload happens at the end of the frame that asked for it
        engine.Frame(Step);
        Find();
    }
    // Counts frames, not game time: with the menu open the clock gains nothing, and at a speed of
    // 2.5 one second here is 2.5 s of game time.
    void Seconds(float s) { engine.Run(static_cast<int>(std::lround(s / Step)), Step); }
    static game::PermanentStore& Store() { return game::PermanentStore::Instance(); }
    game::PlayerState& State() const { return player->State(); }
    // A kind's slot is its enum value less 101. A smaller value wraps to a huge index, which at()
    // refuses with an exception.
    int Count(ItemType kind) const {
        return State().stock->fieldItems.at(static_cast<std::size_t>(static_cast<int>(kind) - 101));
    }
    // ToggleActive would close a menu that is already open, so the state is checked first.
    void Open() {
        if (!menu->IsOpen()) menu->ToggleActive();
    }

    engine::LogCapture log;  // the shop's clips are not generated in the source tree
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    game::Game* game = nullptr;
    game::DebugButton* button = nullptr;
    game::Menu* menu = nullptr;
    game::DebugTimer* timer = nullptr;
    game::Player* player = nullptr;
    game::ZoomCameraForRecording* zoom = nullptr;
};

TEST_F(DebugTools, TheMenuStartsClosedAndHoldsTheGameStillWhileOpenThenRunsAtTheChosenSpeed) {
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(button->gameObject.ActiveSelf());
    button->OnClick();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float before = engine::Time::time();
    // A full second of frames is run with the menu open, and the clock must not move at all.
    Seconds(1.0f);
    EXPECT_EQ(engine::Time::time(), before);

    menu->timeScaleSlider->SetValue(2.5f);
    EXPECT_EQ(menu->timeScaleText->GetText(), "Speed: 2.5");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the speed waits for the menu to close";
    button->OnClick();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 2.5f);
    Seconds(1.0f);
    EXPECT_NEAR(engine::Time::time() - before, 2.5f, 0.05f);
}

TEST_F(DebugTools, OnlyADevelopmentBuildKeepsTheButton) {
    engine::GameObject& go = engine.GetScene().CreateGameObject("Release Button");
    auto& release = go.AddComponent<game::DebugButton>();
    // Both fields are set before the button's first frame, in which it decides whether to stay.
    // The fixture's own button is left alone.
    release.developmentBuild = false;
    release.menu = menu;
    engine.Frame(Step);
    EXPECT_FALSE(go.ActiveSelf());
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(DebugTools, TheMoneySliderSetsTheCarriedMoneyInTenThousandths) {
    Open();
    struct Case {
        float value;
        int money;
    };
    // The value is multiplied by 10000 and stored whole: 0.12345 gives 1234.5 and is kept as 1234.
    for (const Case c : {Case{0.5f, 5000}, Case{0.12345f, 1234}, Case{1.0f, 10000}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.value);
        menu->item1Slider->SetValue(c.value);
        EXPECT_EQ(State().stock->money, c.money);
    }
}

TEST_F(DebugTools, ALinenSliderFillsTheRoomTheOtherKindsLeave) {
    Open();
    State().maxTotalStock = 10;
    for (int i = 0; i < 3; ++i) player->PutItem(ItemType::FieldItem1, nullptr);
    for (int i = 0; i < 4; ++i) player->PutItem(ItemType::FieldItem2, nullptr);
    // item2Slider sets FieldItem1, since item1Slider is the one for money. Its full range is the
    // capacity less what the other kinds take up, not the whole capacity.
    menu->item2Slider->SetValue(1.0f);
    EXPECT_EQ(Count(ItemType::FieldItem1), 6) << "room = 10 - 7 + 3";
    EXPECT_EQ(Count(ItemType::FieldItem2), 4);
    menu->item2Slider->SetValue(0.5f);
    // Half of the same room of 6. The room does not shrink although the back is now full, because
    // the kind's own items are not held against it.
    EXPECT_EQ(Count(ItemType::FieldItem1), 3);
    EXPECT_EQ(player->Backpack().size(), 7u) << "the stack on the back follows the count";
    // A few frames let the objects on the back catch up with the count; they run even though the
    // open menu stops the clock.
    Seconds(0.1f);
    std::size_t carried = 0;
    for (const auto& entry : player->Backpack())
        if (entry.item && entry.item->gameObject.ActiveInHierarchy()) ++carried;
    EXPECT_EQ(carried, 7u);
}

TEST_F(DebugTools, ALinenSliderAfterTheGradeLoweredTheCapacityNeverStoresANegativeCount) {
    Open();
    // The capacity is raised first so that all 25 items fit before it is lowered beneath them.
    State().maxTotalStock = 40;
    for (int i = 0; i < 5; ++i) player->PutItem(ItemType::FieldItem1, nullptr);
    for (int i = 0; i < 20; ++i) player->PutItem(ItemType::FieldItem2, nullptr);
    State().maxTotalStock = 10;  // a lower grade: 25 carried over a capacity of 10
    // The room works out as 10 - 25 + 5 = -10, and half of that would be -5, so it has to stop at
    // 0. The other kind keeps its 20 although that is over the capacity.
    menu->item2Slider->SetValue(0.5f);
    EXPECT_EQ(Count(ItemType::FieldItem1), 0) << "no room: none of this kind, never -5";
    EXPECT_EQ(Count(ItemType::FieldItem2), 20);
    EXPECT_EQ(menu->TotalStock(), 20);
}

TEST_F(DebugTools, GradeAndVipRateRoundHalvesToEvenAndRefuseWhatIsOutOfRange) {
    Open();
    struct Case {
        float value;
        int grade;  // -1: refused
    };
    // Rounding comes before the range check: 1.5 and 2.5 both give 2, 3.4 passes as 3, while 3.6
    // becomes 4 and -0.6 becomes -1, both outside the grades 0 to 3.
    for (const Case c : {Case{1.5f, 2}, Case{2.5f, 2}, Case{0.5f, 0}, Case{3.4f, 3}, Case{3.6f, -1}, Case{-0.6f, -1}}) {
        SCOPED_TRACE(c.value);
        const int before = State().grade;
        // The label is remembered as well, since a refused value must leave both the grade and
        // what the menu shows as they were.
        const std::string label = menu->playerLevelText->GetText();
        if (c.grade < 0) {
            try {
                menu->OnChangePlayerGrade(c.value);
                ADD_FAILURE() << "accepted";
            } catch (const std::out_of_range& e) {
                EXPECT_NE(std::string(e.what()).find("grade"), std::string::npos) << e.what();
            }
            EXPECT_EQ(State().grade, before);
            EXPECT_EQ(menu->playerLevelText->GetText(), label);
            continue;
        }
        menu->OnChangePlayerGrade(c.value);
        EXPECT_EQ(State().grade, c.grade);
        EXPECT_EQ(State().maxTotalStock,
                  game::MasterData::PlayerMaxStocksOfGrade().at(static_cast<std::size_t>(c.grade)));
        EXPECT_EQ(menu->playerLevelText->GetText(), "Player Level: " + std::to_string(c.grade + 1));
    }

    struct Rate {
        float value;
        int rate;  // -1: refused
    };
    // The same rounding for whole percents: 50.5 goes down to 50 and 51.5 up to 52. 100.4 still
    // counts as 100, while 100.6 becomes 101 and is refused.
    for (const Rate r : {Rate{50.5f, 50}, Rate{51.5f, 52}, Rate{100.4f, 100}, Rate{100.6f, -1}, Rate{-0.7f, -1}}) {
        SCOPED_TRACE(r.value);
        const float before = game->BedList().front()->VipRate;
        if (r.rate < 0) {
            EXPECT_THROW(menu->OnChangeVipRate(r.value), std::out_of_range);
            // One bed's earlier rate can stand for all of them, because the last accepted value
            // was given to every bed.
            for (const auto& bed : game->BedList()) EXPECT_EQ(bed->VipRate, before);
            continue;
        }
        menu->OnChangeVipRate(r.value);
        for (const auto& bed : game->BedList()) EXPECT_EQ(bed->VipRate, static_cast<float>(r.rate));
        EXPECT_EQ(menu->vipRateText->GetText(), "VIP Rate: " + std::to_string(r.rate));
    }
}

TEST_F(DebugTools, OpeningTheMenuRunsTheHandlersOfTheSlidersItMoves) {
    ASSERT_GE(game->BedList().size(), 2u);
    // Two different rates reveal which one the slider takes: it moves to the first bed's 30, and
    // its handler then writes 30 to all beds.
    game->BedList()[0]->VipRate = 30.0f;
    game->BedList()[1]->VipRate = 70.0f;
    Store().player.grade = 2;  // stored, but not yet applied to the player
    Store().stageIndex = 0;
    Open();
    EXPECT_EQ(menu->stageDropdown->Value(), 0);
    EXPECT_EQ(menu->stageDropdown->options.size(), static_cast<std::size_t>(game::MasterData::TotalStageCount()));
    EXPECT_EQ(menu->playerGradeSlider->Value(), 2.0f);
    EXPECT_EQ(menu->playerLevelText->GetText(), "Player Level: 3");
    EXPECT_EQ(State().maxTotalStock, game::MasterData::PlayerMaxStocksOfGrade().at(2)) << "the grade was applied";
    for (const auto& bed : game->BedList()) EXPECT_EQ(bed->VipRate, 30.0f) << "every bed takes the first one's rate";

    // Opened again with nothing changed: no handler runs, so a rate set meanwhile on one bed stays.
    menu->ToggleActive();
    game->BedList()[1]->VipRate = 70.0f;
    // Every slider already stands at the value it would be given, so nothing changes and no
    // handler fires. If one did, the second bed would fall back to 30.
    menu->ToggleActive();
    EXPECT_EQ(game->BedList()[1]->VipRate, 70.0f);
}

TEST_F(DebugTools, TheStageJumpStartsTheChosenStage) {
    Open();
    menu->stageDropdown->SetValue(4);
    menu->OnClickReloadStageButton();
    // The speed is restored within the click itself, before the reload, or the new stage would
    // begin with the clock stopped.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Reloaded();
    EXPECT_EQ(Store().stageIndex, 4);
    // Stages are numbered from 1 while the dropdown and the store count from 0, so entry 4 is
    // stage 5.
    EXPECT_EQ(game->NowStageNum(), 5);
    EXPECT_TRUE(Store().stageIsInitialized);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(DebugTools, TheWipeForgetsTheProgressAndThePlayTime) {
    Store().stageIndex = 6;
    Store().Save();
    // Half a second is enough for the timer to store its total, so there is a key for the wipe to
    // remove.
    Seconds(0.5f);
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(game::DebugTimer::PLAYER_PREFS_KEY));
    Open();
    menu->Reset();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(game::DebugTimer::PLAYER_PREFS_KEY));
    Reloaded();
    EXPECT_EQ(Store().stageIndex, 0);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(timer->timeText->GetText(), "Current: 0:00:00\nTotal: 0:00:00");
}

TEST_F(DebugTools, TheTimerShowsThisSessionAndTheStoredTotal) {
    // The total is stored before loading the scene again because the timer reads it when it
    // starts; the one from SetUp had already begun without it.
    engine::PlayerPrefs::SetFloat(game::DebugTimer::PLAYER_PREFS_KEY, 100.0f);
    ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
    engine.Frame(Step);
    Find();
    const float started = engine::Time::time();
    // 5.05 s of game time from its start: the last update at 5.0 s.
    while (engine::Time::time() - started < 5.05f - 1e-4f) engine.Frame(0.01f);
    // The stored 100 s plus the 5 s of this session make 105 s, shown as 0:01:45.
    EXPECT_EQ(timer->timeText->GetText(), "Current: 0:00:05\nTotal: 0:01:45");
    // The total is written at intervals, not every frame, so it may trail the clock by a little;
    // the tolerance allows for that.
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat(game::DebugTimer::PLAYER_PREFS_KEY), 105.0f, 0.06f);

    // Hidden it keeps counting; the menu's pause stops it.
    menu->OnChangeShowTimerCheckbox(false);
    EXPECT_FALSE(timer->overlay->IsEnabled());
    EXPECT_FALSE(timer->timeText->IsEnabled());
    Seconds(1.0f);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat(game::DebugTimer::PLAYER_PREFS_KEY), 106.0f, 0.12f);
    Open();
    Seconds(3.0f);
    // Three seconds with the menu open add nothing, because the timer follows game time.
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat(game::DebugTimer::PLAYER_PREFS_KEY), 106.0f, 0.12f);
    menu->OnChangeShowTimerCheckbox(true);
    EXPECT_TRUE(timer->timeText->IsEnabled());

    timer->Reset();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(game::DebugTimer::PLAYER_PREFS_KEY));
    menu->ToggleActive();
    // A quarter of a second after closing the menu the timer has updated again, and the total
    // starts from zero instead of from the earlier 106 s.
    Seconds(0.25f);
    EXPECT_EQ(timer->timeText->GetText(), "Current: 0:00:00\nTotal: 0:00:00");
}

TEST(DebugTimerFormat, WholeSecondsAsHoursMinutesSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are dropped, never rounded up, so 59.99 stays at 59 seconds. 3725.6 s is one hour,
    // two minutes and five seconds; hours are not padded.
    for (const Case c : {Case{0.0f, "0:00:00"}, Case{59.99f, "0:00:59"}, Case{3725.6f, "1:02:05"},
                         Case{36000.0f, "10:00:00"}, Case{105.05f, "0:01:45"}})
        EXPECT_EQ(game::DebugTimer::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(DebugTools, TheRecordingZoomFollowsTheStackUpToItsGradesHeight) {
    game::MasterData::LoadPlayerGradesFromText(testing_support::TestGrades, "test grades");  // grade 2: 8 high
    State().grade = 2;
    State().maxTotalStock = 40;
    // These are the values for a stack of 20, and lower stacks get their share in proportion. At
    // the height limit of 8 that is 8 / 20 of the way.
    zoom->stack20Widening = 2.0f;
    zoom->stack20OffsetY = 4.0f;
    engine::VirtualCamera& main = *game->mainCamera;
    ASSERT_FALSE(main.orthographic) << "the shop's lens is a perspective one";
    const engine::Vector3 mainOffset = main.followOffset;
    const engine::Vector3 focusOffset = game->facilityFocusCamera->followOffset;
    const float fov = main.fieldOfView, across = main.minHorizontalFieldOfView;
    ASSERT_GT(across, 0.0f);
    // The starting offsets and angles were read above, before this, because the zoom writes to the
    // same cameras.
    zoom->SetEnabled(true);
    for (int i = 0; i < 12; ++i) player->PutItem(ItemType::FieldItem1, nullptr);
    EXPECT_EQ(zoom->GetStackHeight(), 8);
    // Each frame closes a fifth of the gap, so after 120 frames what is left is far below the
    // tolerance.
    engine.Run(120, Step);
    // 12 carried zoom as 8 would: 1 + (2 - 1) * 8 / 20 times as wide, and 4 * 8 / 20 higher.
    EXPECT_NEAR(zoom->CurrentWidening(), 1.4f, 1e-3f);
    // What a lens takes in at a given distance grows with the tangent of half its angle, so the
    // widening is compared on that and not on the degrees.
    const auto span = [](float degrees) { return std::tan(degrees * engine::Deg2Rad * 0.5f); };
    EXPECT_NEAR(span(main.fieldOfView) / span(fov), 1.4f, 1e-3f) << "the angle spans 1.4 times as much";
    EXPECT_NEAR(span(main.minHorizontalFieldOfView) / span(across), 1.4f, 1e-3f) << "and so does its width floor";
    EXPECT_NEAR(game->facilityFocusCamera->fieldOfView, main.fieldOfView, 1e-3f);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    EXPECT_NEAR(zoom->mainCamera->fieldOfView, main.VerticalFieldOfView(w / h), 1e-3f) << "the camera draws with it";
    EXPECT_NEAR(main.followOffset.y, mainOffset.y + 1.6f, 1e-3f);
    EXPECT_NEAR(game->facilityFocusCamera->followOffset.y, focusOffset.y + 1.6f, 1e-3f);
    EXPECT_EQ(main.followOffset.x, mainOffset.x);

    // Each frame takes a fifth of the way that is left; the empty stack's view is the scene's own.
    for (int i = 0; i < 12; ++i) player->PopItem(ItemType::FieldItem1);
    engine.Frame(Step);
    // One frame after the stack is emptied the target is 1, and a fifth of the gap of 0.4 is gone:
    // 1.4 - 0.08 = 1.32.
    EXPECT_NEAR(zoom->CurrentWidening(), 1.4f + (1.0f - 1.4f) * 0.2f, 1e-3f);
    engine.Run(240, Step);
    EXPECT_NEAR(main.fieldOfView, fov, 1e-2f);
}

// The widened angle spans that many times as much at any distance, short of a half-turn.
TEST(RecordingZoom, WidensAnAngleSoItSpansThatManyTimesAsMuch) {
    struct Case {
        float degrees, widening, expected;
    };
    // For 60 degrees the half-angle is 0.5236 rad; doubling its tangent gives about 98.2 degrees,
    // not 120. At 120 degrees and 100 times the result would come close to 180, so it is held at
    // 170.
    for (const Case c :
         {Case{90.0f, 1.0f, 90.0f}, Case{60.0f, 2.0f, 2.0f * std::atan(2.0f * std::tan(0.5236f)) * engine::Rad2Deg},
          Case{0.0f, 2.0f, 0.0f}, Case{120.0f, 100.0f, 170.0f}})
        EXPECT_NEAR(game::ZoomCameraForRecording::WidenedAngle(c.degrees, c.widening), c.expected, 1e-2f)
            << c.degrees << " x" << c.widening;
}

}  // namespace
