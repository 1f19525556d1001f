// Ten minutes of the real shop with every bed open: each dirty bed is served, after a while, through the
// player's hand-over. Customers and VIPs keep coming, every payment reaches the cashier, and nothing is
// logged as an error.
#include <gtest/gtest.h>

#include <map>
#include <vector>
#include "game/core/GameContext.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/GameContext.h"
#include "game/customers/Bed.h"
#include "game/customers/BedService.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerMove.h"
#include "game/player/Cashier.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"

namespace {

using namespace game;

TEST(CustomersAllDay, TenMinutesWithEveryBedOpenKeepCustomersComingAndPaying) {
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    engine::LogCapture log;
    engine::Random::InitState(14);
    {
        // The VIP tutorial is pending, so the run also switches VIP customers on.
        game::GameContext setup;  // saved by a game of its own
        PermanentStore& store = PermanentStore::Instance();
        store.LoadFromPlayerPrefs();
        store.customerMove.isTutorial = true;
        store.Save();
    }
    game::GameContext relaunch;  // a new process: only the stored record is left
    Game& game = testing_support::LoadShop(engine);
    testing_support::SendAssistantsHome(game);  // every bed is served through the player's hand-over
    auto* scheduler = engine.GetScene().FindWithTag("CustomerMove")->GetComponent<CustomerMove>();
    auto* player = engine.GetScene().FindWithTag("Player")->GetComponent<Player>();
    constexpr float Step = 1.0f / 60.0f;
    engine.Run(60, Step);
    for (const auto& bed : game.BedList()) {
        bed->gameObject.SetActive(true);  // as its area does when it opens
        bed->Initialization();
        scheduler->SetCustomerMove(*bed);
    }

    const std::size_t beds = game.BedList().size();
    std::vector<float> serveAt(beds, -1.0f);  // when the dirty bed gets its item; -1 while not dirty
    std::vector<int> served(beds, 0);
    std::vector<float> lastServed(beds, 0.0f);
    std::vector<float> emptySince(beds, -1.0f);
    float longestEmpty = 0.0f;
    int vipsSeen = 0, givenUp = 0, units = 0;
    std::map<const Customer*, bool> vipWasWaiting;
    std::vector<const Customer*> counted;
    const int frames = 10 * 60 * 60;
    for (int f = 0; f < frames; ++f) {
        engine.Frame(Step);
        const float now = static_cast<float>(f) * Step;
        for (std::size_t i = 0; i < beds; ++i) {
            Bed& bed = *game.BedList()[i];
            const bool waiting = !bed.IsBlank() && bed.ShownYogosiModel() >= 0;
            if (!waiting) {
                serveAt[i] = -1.0f;
            } else if (serveAt[i] < 0.0f) {
                // Sometimes in time for a waiting VIP, sometimes not.
                serveAt[i] = now + engine::Random::Range(0.5f, 22.0f);
            } else if (now >= serveAt[i]) {
                player->PutItem(bed.TargetItemType, nullptr);
                ASSERT_TRUE(BedService::HandOver(*player, bed)) << "bed " << i;
                ++served[i];
                lastServed[i] = now;
                serveAt[i] = -1.0f;
            }
        }
        if (f % 15 != 0) continue;
        // A blank bed always has its customer on the way or lying on it.
        std::vector<bool> covered(beds, false);
        for (engine::Transform* child : game.CustomerPool()->Children()) {
            if (!child->gameObject.ActiveSelf()) continue;
            const Customer* c = child->gameObject.GetComponent<Customer>();
            if (!c || !c->TargetBed()) continue;
            if (c->TargetBed()->IsBlank()) covered[static_cast<std::size_t>(c->TargetBed()->Index)] = true;
            if (c->IsVip() && std::find(counted.begin(), counted.end(), c) == counted.end()) {
                counted.push_back(c);
                ++vipsSeen;
            }
            if (c->IsVipWaiting()) vipWasWaiting[c] = true;
            if (vipWasWaiting[c] && !c->IsVipWaiting() && !c->TargetBed()->IsBlank() &&
                c->returnActionObjects[0]->ActiveSelf()) {
                ++givenUp;
                vipWasWaiting[c] = false;
            }
        }
        for (std::size_t i = 0; i < beds; ++i) {
            const bool empty = game.BedList()[i]->IsBlank() && !covered[i];
            if (!empty) {
                emptySince[i] = -1.0f;
                continue;
            }
            if (emptySince[i] < 0.0f) emptySince[i] = now;
            longestEmpty = std::max(longestEmpty, now - emptySince[i]);
        }
        if (f % 600 == 0) units += game.Cashier()->GetMoney();
        counted.erase(std::remove_if(counted.begin(), counted.end(),
                                     [](const Customer* c) { return !c->gameObject.ActiveSelf(); }),
                      counted.end());
    }
    units += game.Cashier()->GetMoney();

    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
    // A round (walk in, three seconds lying, up to 22 s before the item comes) takes about half a minute.
    for (std::size_t i = 0; i < beds; ++i) {
        EXPECT_GT(served[i], 12) << "bed " << i;
        EXPECT_GT(lastServed[i], 540.0f) << "bed " << i << " was still in use at the end";
    }
    EXPECT_TRUE(PermanentStore::Instance().customerMove.vipEnable) << "the VIP tutorial completed";
    EXPECT_GT(vipsSeen, 5);
    EXPECT_GT(givenUp, 0) << "some VIPs were served too late";
    EXPECT_LT(longestEmpty, 0.5f) << "no bed is left without a customer";
    int servedTotal = 0;
    for (int s : served) servedTotal += s;
    EXPECT_GT(units, servedTotal - static_cast<int>(beds) * 2) << "served customers paid at the cashier";
}

}  // namespace
