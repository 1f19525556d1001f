// The shop's unlockable areas in the real level: closed rooms keep their beds out of service, paying opens
// them with everything they bring, and an opened room comes back open after a restart.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "game/contribution/ContributionArea.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/GameContext.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"
#include "game/player/Player.h"
#include "game/publishing/PublishingState.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"
#include "support/PublisherFixture.h"
#include "support/ShopFixture.h"

namespace {

using namespace game;
constexpr float Step = 1.0f / 60.0f;

class ShopAreas : public ::testing::Test {
protected:
    void Load() {
        game = &testing_support::LoadShop(engine);
        player = engine.GetScene().FindWithTag("Player")->GetComponent<Player>();
    }
    OpenConditionController& Area(int i) { return *game->OpenConditions()[static_cast<std::size_t>(i)]; }
    ContributionArea* PayOf(int i) {
        for (engine::Transform* c : Area(i).transform.Children())
            if (auto* pay = c->gameObject.GetComponent<ContributionArea>()) return pay;
        return nullptr;
    }
    int CustomersFor(const Bed& bed) const {
        int n = 0;
        for (engine::Transform* child : game->CustomerPool()->Children())
            if (child->gameObject.ActiveSelf())
                if (auto* c = child->gameObject.GetComponent<Customer>(); c && c->TargetBed() == &bed) ++n;
        return n;
    }

    // The attribution SDK hears tokens; the publisher configuration says whose they are.
    std::vector<std::string> Events() {
        const auto& tokens = PublishingState::Current().Config().eventTokens;
        std::vector<std::string> names;
        for (const std::string& tracked : sdks.GetAttribution().TrackedEvents()) {
            std::string name = "unknown token " + tracked;
            for (const auto& [operation, token] : tokens)
                if (token == tracked) name = operation;
            names.push_back(name);
        }
        return names;
    }

    testing_support::ShopEnvironment environment;
    engine::Engine engine;
    engine::sdk::Sdks sdks{engine, testing_support::QuickSdkOptions()};
    Game* game = nullptr;
    Player* player = nullptr;
};

TEST_F(ShopAreas, AtTheStartOnlyTheFreeRoomServesAndTheRoomsItRevealsWaitForMoney) {
    Load();
    EXPECT_TRUE(Area(0).IsOpen());
    Bed& free = *Area(0).Bed;
    EXPECT_TRUE(free.gameObject.ActiveInHierarchy());
    EXPECT_FALSE(free.IsBlank());  // an open room's bed begins dirty, waiting for linen
    EXPECT_GE(free.ShownYogosiModel(), 0);
    EXPECT_EQ(CustomersFor(free), 0);

    for (int i = 1; i < static_cast<int>(game->OpenConditions().size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Area(i).IsOpen());
        EXPECT_TRUE(Area(i).unOpenModel->ActiveSelf());
        EXPECT_FALSE(Area(i).completeModel->ActiveSelf());
        // A closed room's bed is not there: nobody can hand it linen and no customer is sent to it.
        if (Area(i).Bed) {
            EXPECT_FALSE(Area(i).Bed->gameObject.ActiveInHierarchy());
        }
        const bool revealed = i == 1 || i == 2;
        EXPECT_EQ(PayOf(i)->gameObject.ActiveInHierarchy(), revealed);
    }
    // Costs rise through the stage; the first room is the cheapest.
    for (int i = 2; i < static_cast<int>(game->OpenConditions().size()); ++i)
        EXPECT_LE(Area(1).MoneyNum, Area(i).MoneyNum);
}

TEST_F(ShopAreas, PayingOpensTheRoomItsBedGetsACustomerAndTheCameraShowsIt) {
    Load();
    OpenConditionController& room = Area(1);
    ContributionArea& pay = *PayOf(1);
    player->AddStock(ItemType::Money, room.MoneyNum + 30);
    engine.Run(60, Step);
    for (int f = 0; f < 120 && !room.IsOpen(); ++f) {
        pay.OnPlayerStay();
        engine.Frame(Step);
    }
    ASSERT_TRUE(room.IsOpen());
    EXPECT_EQ(Events(), std::vector<std::string>{"Stage01BedAreaOpen01"});
    EXPECT_EQ(player->State().stock->money, 30);
    EXPECT_FALSE(room.unOpenModel->ActiveSelf());
    EXPECT_TRUE(room.completeModel->ActiveSelf());
    EXPECT_TRUE(game->IsFocusing());
    Bed& bed = *room.Bed;
    EXPECT_TRUE(bed.gameObject.ActiveInHierarchy());
    EXPECT_TRUE(bed.IsBlank());
    EXPECT_EQ(CustomersFor(bed), 1);
    for (int next : {3}) EXPECT_TRUE(PayOf(next)->gameObject.ActiveInHierarchy());
    EXPECT_FALSE(pay.contributionUI->gameObject.ActiveSelf());
    engine.Run(150, Step);
    EXPECT_FALSE(game->IsFocusing());  // two seconds, then back to the player
}

TEST_F(ShopAreas, ARoomOpenedBeforeARestartStartsOpenWithItsBedDirtyAndNoCustomer) {
    {
        // The run before: the room is paid for and the record saved, then the application goes.
        engine::Engine before;
        GameContext beforeGame;
        testing_support::LoadShop(before);
        PermanentStore& store = PermanentStore::Instance();
        store.openConditions[1].grade = store.openConditions[1].maxGrade;
        ASSERT_FALSE(store.customerMove.vipEnable);
        store.Save();
    }
    Load();
    OpenConditionController& room = Area(1);
    EXPECT_TRUE(room.IsOpen());
    EXPECT_TRUE(room.completeModel->ActiveSelf());
    EXPECT_TRUE(PayOf(3)->gameObject.ActiveInHierarchy());
    Bed& bed = *room.Bed;
    EXPECT_TRUE(bed.gameObject.ActiveInHierarchy());
    EXPECT_FALSE(bed.IsBlank());
    EXPECT_EQ(CustomersFor(bed), 0);
    EXPECT_FALSE(game->IsFocusing());
    engine.Run(60, Step);
    EXPECT_EQ(CustomersFor(bed), 0);
    EXPECT_TRUE(Events().empty());  // the opening was reported the first time, not again
}

}  // namespace
