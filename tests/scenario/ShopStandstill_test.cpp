// The shop can come to rest for good: every waiting bed wants a kind nobody carries, the player's back is
// full of other kinds and no customer walks who could bump it empty. The scheduler notices and lets one bed
// ask for a kind somebody holds; anything that still leads on (room to fetch, money, a customer, a helper
// with the right linen) leaves the beds alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/assistants/Assistant.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/customers/Bed.h"
#include "game/customers/CustomerMove.h"
#include "game/player/Cashier.h"
#include "game/player/Collectable.h"
#include "game/player/Player.h"
#include "game/player/PlayerGradeUpArea.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"

namespace {

using namespace game;

constexpr float Step = 1.0f / 32.0f;
constexpr ItemType Wanted = ItemType::FieldItem1;   // what every waiting bed asks for
constexpr ItemType Carried = ItemType::FieldItem2;  // what fills the player's back
constexpr ItemType Other = ItemType::FieldItem3;    // what an assistant may hold

// The third stage (sheets, towels and pillows on offer), its beds open and dirty with `Wanted`, the
// player's back full of `Carried`, the assistants sent home and nobody on the floor: the shop at rest.
struct RestingShop {
    explicit RestingShop(int gradeUpsLeft = 0) {
        engine::PlayerPrefs::SetString("PermanentStore", R"({"schemeVersion":"0.1","stageIndex":2})");
        engine::Random::InitState(3);
        game = &testing_support::LoadShop(engine);
        EXPECT_EQ(game->TargetItemTypes(), (std::vector<ItemType>{Wanted, Carried, Other}));
        testing_support::SendAssistantsHome(*game);
        player = engine.GetScene().FindWithTag("Player")->GetComponent<Player>();
        engine.Run(64, Step);
        // Every chest but `gradeUpsLeft` opened, as walking into it does: a full back then has no more room.
        std::vector<PlayerGradeUpArea*> gradeUps;
        for (const auto& once : game->onceOnlyObjects)
            if (auto* area = once->gameObject.GetComponent<PlayerGradeUpArea>()) gradeUps.push_back(area);
        EXPECT_GT(static_cast<int>(gradeUps.size()), gradeUpsLeft);
        for (std::size_t i = static_cast<std::size_t>(gradeUpsLeft); i < gradeUps.size(); ++i) {
            gradeUps[i]->GradeUp();
            player->UpdatePlayerGrade(PermanentStore::Instance().player.grade + 1);
        }
        for (const auto& bed : game->BedList()) {
            bed->gameObject.SetActive(true);
            bed->Dirty();
            bed->TargetItemType = Wanted;
        }
        while (player->CanPutItem(Carried, 1)) player->PutItem(Carried, nullptr);
    }

    static int CarriedCount() {
        const auto& stock = PermanentStore::Instance().player.stock;
        int n = 0;
        if (stock)
            for (int count : stock->fieldItems) n += count;
        return n;
    }

    // Calls an assistant back to work holding `count` of `kind`.
    void AssistantHolding(ItemType kind, int count) {
        Assistant& assistant = *game->assistants.at(0);
        assistant.gameObject.SetActive(true);
        for (int i = 0; i < count; ++i) assistant.PutItem(kind, nullptr);
    }

    // Runs `seconds`; the game time at which some bed first asked for something other than `Wanted`, or -1.
    float FirstChangeWithin(float seconds) {
        for (int f = 1; f <= static_cast<int>(std::lround(seconds / Step)); ++f) {
            engine.Frame(Step);
            for (const auto& bed : game->BedList())
                if (bed->WaitsForService() && bed->TargetItemType != Wanted) return static_cast<float>(f) * Step;
        }
        return -1.0f;
    }

    testing_support::ShopEnvironment environment;
    engine::Engine engine;
    engine::LogCapture log;
    Game* game = nullptr;
    Player* player = nullptr;
};

TEST(ShopStandstill, ABedAsksForAKindSomebodyHoldsAfterThreeQuietSeconds) {
    struct Case {
        const char* name;
        std::function<void(RestingShop&)> also;  // what else the shop holds
        std::vector<ItemType> allowed;           // what the bed may ask for then
    };
    const std::vector<Case> cases = {
        {"only the player carries", [](RestingShop&) {}, {Carried}},
        {"an assistant holds a third kind", [](RestingShop& t) { t.AssistantHolding(Other, 2); }, {Carried, Other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestingShop shop;
        ASSERT_GT(RestingShop::CarriedCount(), 0);
        c.also(shop);
        const float at = shop.FirstChangeWithin(6.0f);
        ASSERT_GE(at, 0.0f) << "no bed ever asked for anything else";
        // Three looks a second apart: the first may come at once, the third no later than three seconds on.
        EXPECT_GE(at, 2.0f - Step);
        EXPECT_LE(at, 3.0f + 2.0f * Step);
        int changed = 0;
        for (const auto& bed : shop.game->BedList())
            if (bed->WaitsForService() && bed->TargetItemType != Wanted) {
                ++changed;
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), bed->TargetItemType), c.allowed.end())
                    << "bed " << bed->Index << " asks for " << static_cast<int>(bed->TargetItemType);
            }
        EXPECT_EQ(changed, 1) << "one bed is enough to set the shop going again";
        EXPECT_TRUE(shop.game->IsFocusing()) << "the camera shows the bed that asked";
        EXPECT_TRUE(shop.log.Contains("the shop stood still"));
        EXPECT_EQ(shop.log.Count(engine::LogLevel::Error), 0);
    }
}

TEST(ShopStandstill, NoBedChangesItsMindWhileSomethingStillLeadsOn) {
    struct Case {
        const char* name;
        std::function<void(RestingShop&)> wayOn;
        int gradeUpsLeft = 0;
    };
    const std::vector<Case> cases = {
        {"the player has room to fetch",
         [](RestingShop& t) {
             if (Collectable* item = t.player->PopItem(Carried)) item->gameObject.SetActive(false);
         }},
        {"the player holds money", [](RestingShop&) { PermanentStore::Instance().player.stock->money = 3; }},
        {"money waits at the cashier", [](RestingShop& t) { t.game->Cashier()->AddMoney(1); }},
        {"a grade-up waits on the floor", nullptr, 1},
        {"an assistant holds the wanted kind", [](RestingShop& t) { t.AssistantHolding(Wanted, 1); }},
        {"a customer is on the way",
         [](RestingShop& t) {
             Bed& bed = *t.game->BedList().at(0);
             bed.Initialization();
             t.engine.GetScene().FindWithTag("CustomerMove")->GetComponent<CustomerMove>()->SetCustomerMove(bed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestingShop shop(c.gradeUpsLeft);
        if (c.wayOn) c.wayOn(shop);
        // Long enough for three looks several times over, short enough that the customer is still walking
        // (nor has the assistant's served bed been left dirty again by its customer).
        EXPECT_LT(shop.FirstChangeWithin(5.0f), 0.0f);
        EXPECT_FALSE(shop.log.Contains("the shop stood still"));
    }
}

// The same rest, played by the bot through the joystick: it waits, the bed asks for what it carries, it walks
// there and hands it over, and a customer comes. Without the scheduler's look the bot would wait for good.
TEST(ShopStandstill, TheBotCarriesOnOnceABedAsksForWhatItHolds) {
    RestingShop shop;
    autoplay::AutoplayBot::Options options;
    options.sampleSeconds = 0.0;
    autoplay::AutoplayBot bot(shop.engine, options);
    const int full = RestingShop::CarriedCount();
    float servedAt = -1.0f;
    for (int f = 1; f <= 60 * 32 && servedAt < 0.0f; ++f) {
        bot.BeforeFrame();
        shop.engine.Frame(Step);
        if (RestingShop::CarriedCount() < full) servedAt = static_cast<float>(f) * Step;
    }
    ASSERT_GT(servedAt, 0.0f) << "the bot never handed anything over (doing: " << bot.Doing() << ")";
    EXPECT_GT(servedAt, 2.0f) << "nothing was wanted before the shop had been at rest";
    EXPECT_EQ(shop.log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
