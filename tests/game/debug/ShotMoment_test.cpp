// The moments of play a screenshot waits for: each is seen when it happens in the shop, and not before.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/customers/CustomerMove.h"
#include "game/debug/ShotMoment.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "support/ShopFixture.h"

namespace {

// Each shop test arms a watch for one moment, shows that it stays unreported over a stretch of
// frames, brings the moment about through the game's own objects and expects the watch to report
// it within a set number of frames. Watch steps the engine and polls the watch, so frame counts
// serve as deadlines. A separate test covers the parsing of moment names.
constexpr float Step = 1.0f / 60.0f;

class ShotMoments : public ::testing::Test {
protected:
    void SetUp() override { game = &testing_support::LoadShop(engine); }
    // Polls after every frame and stops at the first hit, so frames is an upper limit. The watch
    // comes in by reference and carries on from one call to the next.
    bool Watch(game::ShotMomentWatch& watch, int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(Step);
            if (watch.Update(engine.GetScene())) return true;
        }
        return false;
    }

    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    game::Game* game = nullptr;
};

TEST(ShotMomentNames, ParseTheNamesTheCommandLineTakes) {
    EXPECT_EQ(game::ParseShotMoment("area-open"), game::ShotMoment::AreaOpen);
    EXPECT_EQ(game::ParseShotMoment("busy"), game::ShotMoment::Busy);
    EXPECT_EQ(game::ParseShotMoment("clear"), game::ShotMoment::Clear);
    EXPECT_EQ(game::ParseShotMoment("standstill"), game::ShotMoment::Standstill);
    // Matching is exact: a capital, a trailing space or a mere prefix gives no value.
    for (const char* bad : {"", "Clear", "area", "clear ", "start"})
        EXPECT_FALSE(game::ParseShotMoment(bad).has_value()) << '"' << bad << '"';
}

TEST_F(ShotMoments, AnAreaOpeningIsSeenWhenItHappensNotForWhatWasOpenAtTheStart) {
    game::ShotMomentWatch watch(game::ShotMoment::AreaOpen);
    EXPECT_FALSE(Watch(watch, 30)) << "the areas open from the start are not an opening";
    game::OpenConditionController* closed = nullptr;
    // Keeps the last area that is shut yet active in the hierarchy; the assertion below stops the
    // test if the stage has none.
    for (const auto& ref : game->OpenConditions())
        if (ref && !ref->IsOpen() && ref->gameObject.ActiveInHierarchy()) closed = ref.Get();
    ASSERT_NE(closed, nullptr);
    closed->SetGrade(closed->MaxGrade());
    EXPECT_TRUE(Watch(watch, 2));
    EXPECT_TRUE(watch.Seen());
}

TEST_F(ShotMoments, ABusyShopIsSeenOnceItsBedsAreOpenAndCustomersAtThem) {
    game::ShotMomentWatch watch(game::ShotMoment::Busy);
    EXPECT_FALSE(Watch(watch, 30)) << "a shop at its start is not busy";
    testing_support::FillShop(*game);
    EXPECT_TRUE(Watch(watch, 2));
}

TEST_F(ShotMoments, AStandstillIsSeenOnceABedHasAskedForSomethingCarried) {
    game::ShotMomentWatch watch(game::ShotMoment::Standstill);
    EXPECT_FALSE(Watch(watch, 30));
    game::Bed& bed = *game->BedList().at(0);
    bed.gameObject.SetActive(true);
    bed.Dirty();
    engine.GetScene().FindWithTag("Player")->GetComponent<game::Player>()->PutItem(game::ItemType::FieldItem1, nullptr);
    auto* scheduler = engine.GetScene().FindWithTag("CustomerMove")->GetComponent<game::CustomerMove>();
    ASSERT_TRUE(scheduler->AskForACarriedKind());
    EXPECT_TRUE(Watch(watch, 1));
}

TEST_F(ShotMoments, TheClearIsSeenOnceItsPanelIsUp) {
    game::ShotMomentWatch watch(game::ShotMoment::Clear);
    EXPECT_FALSE(Watch(watch, 30));
    game->ClearStage();
    // Stops six frames, 0.1 s, short of the panel's delay; the 30 frames that follow run about 24
    // past it.
    EXPECT_FALSE(Watch(watch, static_cast<int>(game::Game::CLEAR_PANEL_DELAY / Step) - 6))
        << "the panel comes a moment after the clear";
    EXPECT_TRUE(Watch(watch, 30));
}

}  // namespace
