// Beds, the customer scheduler and the customer journey in the real shop, with the beds opened by hand the
// way their areas open them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/customers/Bed.h"
#include "game/customers/BedService.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerMove.h"
#include "game/customers/DesiredDonutBalloon.h"
#include "game/player/Cashier.h"
#include "game/player/Collectable.h"
#include "game/player/HumanAnimation.h"
#include "game/player/Player.h"
#include "game/scene/ShopLevel.h"
#include "game/scene/ShopSceneBuilder.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"

namespace {

using namespace game;
using engine::Vector3;

// Every step is a power of two, so the clock adds up exactly.
constexpr float Step = 1.0f / 32.0f;

// The fixture drives the real shop by hand. SetUp loads it, sends the assistants home, looks up
// the scheduler and the player by tag, and activates every bed. A test then opens beds with Open,
// cleans them with Serve, lets time pass with Run or RunUntil, and reads the outcome from the
// customer pool, where an active child is a customer in use and an inactive one is free.
class Customers : public ::testing::Test {
protected:
    void SetUp() override {
        game = &testing_support::LoadShop(engine);
        // Beds are served by hand here, so what each hand-over brings can be counted.
        testing_support::SendAssistantsHome(*game);
        scheduler = engine.GetScene().FindWithTag("CustomerMove")->GetComponent<CustomerMove>();
        player = engine.GetScene().FindWithTag("Player")->GetComponent<Player>();
        ASSERT_NE(scheduler, nullptr);
        ASSERT_NE(player, nullptr);
        // The beds are opened by hand here, their areas stay closed: in service, as an opened area puts them.
        for (const auto& bed : game->BedList()) bed->gameObject.SetActive(true);
        // Past the first second of the run, so the first request starts at once.
        Run(2.0f);
    }

    // The frame count is rounded, not cut off, because a quotient such as 4.9 / 0.1 may land just
    // under 49 in float. A time that is no multiple of the step shifts a little: 0.1 s at 1/32 s
    // is 3.2 steps, so 3 frames or 0.09375 s pass.
    void Run(float seconds, float step = Step) { engine.Run(static_cast<int>(std::lround(seconds / step)), step); }
    Bed& BedAt(int index) { return *game->BedList()[static_cast<std::size_t>(index)]; }
    // What an area does when it opens its bed.
    void Open(Bed& bed) {
        // The bed is made clean first and only then asks for a customer. One call of
        // SetCustomerMove is one request, and the tests on spacing and on the tutorial's start
        // count rely on Open making exactly one.
        bed.Initialization();
        scheduler->SetCustomerMove(bed);
    }
    // The player's hand-over, with the wanted item put on its back first.
    void Serve(Bed& bed) {
        // The wanted kind is read at the moment of serving, since a bed draws a new kind when its
        // customer gets up. A failed ASSERT in here leaves only this helper; the calling test goes
        // on.
        player->PutItem(bed.TargetItemType, nullptr);
        ASSERT_TRUE(BedService::HandOver(*player, bed));
    }
    // Without an argument every active customer is listed, with a bed only those whose target it
    // is. Someone who has got up and is walking out still counts for the bed, so one bed can have
    // two.
    std::vector<Customer*> ActiveCustomers(const Bed* of = nullptr) const {
        std::vector<Customer*> out;
        for (engine::Transform* child : game->CustomerPool()->Children())
            if (child->gameObject.ActiveSelf())
                if (auto* c = child->gameObject.GetComponent<Customer>(); c && (!of || c->TargetBed() == of))
                    out.push_back(c);
        return out;
    }
    // EXPECT is used because an ASSERT needs a void function. With no customer, at(0) throws and
    // the test fails there; with several, the first in pool order is returned after the failure is
    // recorded.
    Customer& OnlyCustomerOf(const Bed& bed) {
        auto list = ActiveCustomers(&bed);
        EXPECT_EQ(list.size(), 1u);
        return *list.at(0);
    }
    // True only while the tween plays, so a customer that is queued, waiting beside a dirty bed or
    // standing for its tip counts as not walking.
    static bool Walking(const Customer& c) { return c.CurrentTween().IsPlaying(); }
    // Reads the animator's flag, not the position, so it can turn true before the customer has
    // settled on the bed. Without an animation or a controller the answer is false.
    static bool Sleeping(const Customer& c) {
        const engine::Animator* a = c._animation ? c._animation->controller.Get() : nullptr;
        return a && a->GetBool(HumanAnimation::IsSleepingHash);
    }
    // Runs until `done` or `limit` seconds; the seconds it took.
    template <typename F>
    float RunUntil(F done, float limit) {
        // The condition is checked before the first frame, so one that already holds returns 0.
        // Running out of time raises no failure by itself: callers check the condition again
        // afterwards. The result is exact to one Step.
        float t = 0.0f;
        while (!done() && t < limit) {
            engine.Frame(Step);
            t += Step;
        }
        return t;
    }

    // Members are destroyed in reverse order, so the environment goes before the engine. The raw
    // pointers below own nothing and are filled in by SetUp.
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    Game* game = nullptr;
    CustomerMove* scheduler = nullptr;
    Player* player = nullptr;
};

// --- Routes and the walk

TEST_F(Customers, EveryBedsWalksComeFromTheSixWaypoints) {
    const Vector3 second = scheduler->secondStep->Position(), third = scheduler->thirdStep->Position();
    const Vector3 cashier = scheduler->cashierStep->Position(), end = scheduler->endStep->Position();
    const Vector3 first = scheduler->firseStep->Position();
    for (int i = 0; i < static_cast<int>(game->BedList().size()); ++i) {
        SCOPED_TRACE(i);
        // Each route is the bed's position combined with the shared waypoints, always at height 0.
        // A bed at x 4, z 6 with the third step at z 2 is approached over (2.75, 0, 2) and (2.75,
        // 0, 6) and ends at (4, 0, 6); the way out starts on the other side, at x 5.25.
        const Vector3 b = BedAt(i).transform.Position();
        const auto& walks = scheduler->MovePositionsOf(i);
        EXPECT_EQ(walks.before->pos4, Vector3(b.x - 1.25f, 0.0f, third.z));
        EXPECT_EQ(walks.before->pos5, Vector3(b.x - 1.25f, 0.0f, b.z));
        EXPECT_EQ(walks.before->pos6, Vector3(b.x, 0.0f, b.z));
        EXPECT_EQ(walks.after->pos2, Vector3(b.x + 1.25f, 0.0f, third.z));
        EXPECT_EQ(walks.after->pos3, Vector3(cashier.x, 0.0f, cashier.z));
        EXPECT_EQ(walks.after->pos4, Vector3(second.x + 0.65f, 0.0f, second.z));
        EXPECT_EQ(walks.after->pos5, Vector3(first.x + 0.65f, 0.0f, first.z));
        EXPECT_EQ(walks.ret->pos1, Vector3(b.x - 2.25f, 0.0f, b.z));
        EXPECT_EQ(walks.ret->pos5, Vector3(end.x, 0.0f, end.z));
    }
    // The index one past the last bed must throw instead of giving some other bed's route.
    EXPECT_THROW(scheduler->MovePositionsOf(static_cast<int>(game->BedList().size())), std::out_of_range);
}

TEST_F(Customers, ACustomerWalksInAtThreeUnitsASecondFacingWhereItGoesLiesThreeSecondsAndPaysOnTheWayOut) {
    Bed& bed = BedAt(0);
    Open(bed);
    Customer& c = OnlyCustomerOf(bed);
    const auto& walks = scheduler->MovePositionsOf(0);
    // No frame has run since the request, so the customer still stands exactly on the first point
    // of its route.
    EXPECT_EQ(c.transform.Position(), walks.before->pos1);
    Run(1.0f);
    const Vector3 along = glm::normalize(walks.before->pos2 - walks.before->pos1);
    // One second at 3 units a second is 3 units, measured on the straight first leg. The tolerance
    // of 0.1 is about what one frame covers, 3 / 32 or 0.094.
    EXPECT_NEAR(glm::length(c.transform.Position() - walks.before->pos1), 3.0f, 0.1f);
    // The dot product of two unit vectors above 0.99 means the customer faces within about 8
    // degrees of its direction of travel.
    EXPECT_GT(glm::dot(c.transform.Forward(), along), 0.99f);
    EXPECT_TRUE(c.beforActionObjects[0]->ActiveSelf()) << "it carries the kind it came for";

    RunUntil([&] { return Sleeping(c); }, 30.0f);
    ASSERT_TRUE(Sleeping(c));
    EXPECT_TRUE(bed.IsBlank()) << "a bed stays blank while its customer lies on it";
    // The sleeping flag may rise while the customer is still moving onto the bed. Waiting until it
    // has stopped at pos6 keeps that last stretch out of the three seconds timed next.
    RunUntil([&] { return !Walking(c) && glm::length(c.transform.Position() - walks.before->pos6) < 1e-3f; }, 2.0f);
    const float lying = RunUntil([&] { return !bed.IsBlank(); }, 5.0f);
    EXPECT_NEAR(lying, 3.0f, 0.1f);
    // ShownYogosiModel is -1 on a clean bed, so any index from 0 up means a dirt model is showing.
    EXPECT_GE(bed.ShownYogosiModel(), 0) << "getting up leaves the bed dirty";
    EXPECT_TRUE(c.aftorActionObjects[0]->ActiveSelf());

    // The baseline is taken after the customer got up and before it passes the cashier. Only bed 0
    // was opened, so the single unit added by the time it is back in the pool must be its own.
    const int before = game->Cashier()->WaitingMoney();
    RunUntil([&] { return !c.gameObject.ActiveSelf(); }, 40.0f);
    EXPECT_FALSE(c.gameObject.ActiveSelf()) << "back in the pool at the end";
    EXPECT_EQ(game->Cashier()->WaitingMoney(), before + 1);
}

// --- Spacing of walk starts

TEST_F(Customers, RequestsWithinOneSecondStartAtZeroOneAndTwoSeconds) {
    // All three requests fall in the same frame. The first walk starts at once and the other two
    // wait in the queue for 1 s and 2 s.
    Open(BedAt(0));
    Open(BedAt(1));
    Open(BedAt(2));
    Customer& a = OnlyCustomerOf(BedAt(0));
    Customer& b = OnlyCustomerOf(BedAt(1));
    Customer& c = OnlyCustomerOf(BedAt(2));
    EXPECT_TRUE(Walking(a));
    EXPECT_FALSE(Walking(b));
    EXPECT_EQ(scheduler->QueuedWalks(), 2);
    // The checks sit on both sides of each start: 31 frames are just short of 1 s, two more bring
    // the clock to 1 s plus a frame, and the last second brings it to 2 s plus a frame.
    Run(1.0f - Step);
    EXPECT_FALSE(Walking(b));
    Run(2 * Step);
    EXPECT_TRUE(Walking(b));
    EXPECT_FALSE(Walking(c));
    Run(1.0f);
    EXPECT_TRUE(Walking(c));
    EXPECT_EQ(scheduler->QueuedWalks(), 0);
}

TEST_F(Customers, ARequestExactlyOneSecondAfterAnImmediateStartIsQueuedAndOneJustLaterIsNot) {
    Open(BedAt(0));
    // Thirty-two steps of 1/32 add up to exactly 1 s, so this request lands right on the limit,
    // and the limit itself still counts as too soon. With a step that is not exact in binary the
    // outcome could go either way.
    Run(1.0f);
    Open(BedAt(1));
    EXPECT_FALSE(Walking(OnlyCustomerOf(BedAt(1))));
    EXPECT_EQ(scheduler->QueuedWalks(), 1);
    // Three seconds let the queued walk start and its own spacing run out, so bed 2 starts
    // immediately. The request for bed 3 then comes one frame more than a second later and has no
    // need to queue.
    Run(3.0f);
    Open(BedAt(2));
    Run(1.0f + Step);
    Open(BedAt(3));
    EXPECT_TRUE(Walking(OnlyCustomerOf(BedAt(3))));
}

// --- VIP tutorial

TEST_F(Customers, TheVipTutorialRunsBeforeTheThirdRequestsOwnCustomerAndNeverAgain) {
    // The tutorial's state lives in the permanent store, so it is set there before the first
    // request. The start count of 3 makes the third request the one that triggers it.
    CustomerMoveState& state = PermanentStore::Instance().customerMove;
    state.isTutorial = true;
    scheduler->vipTutorialStartCount = 3;
    for (int i = 0; i < 4; ++i) BedAt(i).Dirty();  // dirty and waiting, lotteries still off
    Open(BedAt(4));
    Open(BedAt(5));
    EXPECT_FALSE(scheduler->TutorialFocusPending());
    // Remembering who was active before the third request is the way to find the two customers it
    // adds. Counting by bed would not do, since bed 5 already has one on its way from the second
    // request.
    const std::vector<Customer*> earlier = ActiveCustomers();
    BedAt(5).Initialization();
    scheduler->SetCustomerMove(BedAt(5));  // the third request
    EXPECT_TRUE(scheduler->TutorialFocusPending());
    // The third request raises the count to 3, and the VIP's request made inside it raises it to
    // 4, which also takes the count past the start value.
    EXPECT_EQ(scheduler->TutorialActionCount(), 4) << "the nested request counts too";
    Customer* vip = nullptr;
    Customer* own = nullptr;
    for (Customer* c : ActiveCustomers())
        if (std::find(earlier.begin(), earlier.end(), c) == earlier.end()) (c->IsVip() ? vip : own) = c;
    ASSERT_NE(vip, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->TargetBed(), &BedAt(5));
    Bed* tutorialBed = vip->TargetBed();
    // Any of the four dirty beds may be picked, so only the range of its index is checked.
    EXPECT_LT(tutorialBed->Index, 4);
    EXPECT_TRUE(tutorialBed->IsVip());
    // The chosen bed stays dirty: its VIP is sent to wait beside it until the player serves it.
    EXPECT_FALSE(tutorialBed->IsBlank());
    // Queued behind the second request and before the third one's own customer.
    EXPECT_EQ(scheduler->QueuedWalks(), 3);
    // Walks start one second apart: the first request at 0 s, the second at 1 s, the VIP at 2 s
    // and the third request's own customer at 3 s. This stops one frame after the VIP's start.
    Run(2.0f + Step);
    EXPECT_TRUE(Walking(*vip));
    EXPECT_FALSE(Walking(*own));
    Run(1.0f);
    EXPECT_TRUE(Walking(*own));

    // The focus comes 5 s per walk still queued after the VIP's started: one, so 5 s.
    Run(4.0f - 2 * Step);
    // The clock is now one frame short of 7 s: the VIP's start at 2 s plus the 5 s for the one
    // walk queued behind it. Three more frames carry it past that moment.
    EXPECT_TRUE(state.isTutorial);
    Run(3 * Step);
    EXPECT_FALSE(state.isTutorial);
    EXPECT_TRUE(state.vipEnable);
    // The end of the tutorial switches VIPs on for every bed, not just for the one that took part.
    for (const auto& bed : game->BedList()) EXPECT_TRUE(bed->enabledVip);

    state.isTutorial = true;  // even set again, the count is past the start in this run
    BedAt(4).Initialization();
    scheduler->SetCustomerMove(BedAt(4));
    EXPECT_FALSE(scheduler->TutorialFocusPending());
}

TEST_F(Customers, WithoutADirtyBedAmongTheFirstFourTheTutorialLooksAgainEverySecond) {
    PermanentStore::Instance().customerMove.isTutorial = true;
    scheduler->vipTutorialStartCount = 1;
    // The first four beds are made clean so that the tutorial, due on the very first request,
    // finds no bed to send a VIP to.
    for (int i = 0; i < 4; ++i) BedAt(i).Initialization();
    BedAt(5).Dirty();  // dirty, but not among the first four
    Open(BedAt(4));
    auto vipCount = [&] {
        int n = 0;
        for (Customer* c : ActiveCustomers()) n += c->IsVip() ? 1 : 0;
        return n;
    };
    // The looks at 0, 1 and 2 s after the request all find nothing. Bed 2 turns dirty at 2.5 s, so
    // the look at 3 s is the first that can succeed, and the next run covers it.
    Run(2.5f);
    EXPECT_EQ(vipCount(), 0);
    EXPECT_FALSE(scheduler->TutorialFocusPending());
    BedAt(2).Dirty();
    Run(1.0f);
    EXPECT_EQ(vipCount(), 1);
    EXPECT_TRUE(BedAt(2).IsVip());
    // Later looks must stop once a VIP has been sent, or the bed would collect a second one.
    EXPECT_EQ(ActiveCustomers(&BedAt(2)).size(), 1u);
}

// --- VIP waiting, served, giving up

class VipCustomers : public Customers {
protected:
    // A VIP sent by the lottery to dirty bed 0, standing beside it; the seconds it has waited: 0.
    Customer& WaitingVip() {
        Bed& bed = BedAt(0);
        // Both settings must be in place before Dirty, because the lottery is drawn inside that
        // call. At a rate of 100 the draw cannot miss.
        bed.enabledVip = true;
        bed.VipRate = 100.0f;
        bed.Dirty();
        EXPECT_TRUE(bed.IsVip());
        Customer& vip = OnlyCustomerOf(bed);
        EXPECT_TRUE(vip.IsVip());
        // This stops within a frame of the VIP's arrival, which lets callers count the five
        // seconds of patience from the return of this helper.
        RunUntil([&] { return vip.IsVipWaiting(); }, 30.0f);
        EXPECT_TRUE(vip.IsVipWaiting());
        return vip;
    }
};

TEST_F(VipCustomers, AVipServedAtFourPointNineSecondsLiesDownAQuarterSecondLaterAndStays) {
    Customer& vip = WaitingVip();
    Bed& bed = BedAt(0);
    // Forty-nine frames of 0.1 s leave the VIP a tenth of a second before it would give up.
    Run(4.9f, 0.1f);
    Serve(bed);
    EXPECT_FALSE(vip.IsVipWaiting());
    EXPECT_EQ(ActiveCustomers(&bed).size(), 1u) << "a VIP bed gets no new customer on cleaning";
    // Finer steps bracket the quarter second between the serving and lying down: not yet at 0.2 s,
    // done at 0.3 s.
    Run(0.2f, 0.05f);
    EXPECT_FALSE(Sleeping(vip));
    Run(0.1f, 0.05f);
    EXPECT_TRUE(Sleeping(vip));
    // By now 6.2 s have passed since it arrived, so a give-up at 5 s that had not been cancelled
    // would have shown. Only 1.3 s have passed since it was served, less than the three seconds of
    // lying, so the bed must still be blank.
    Run(1.0f);
    EXPECT_FALSE(vip.returnActionObjects[0]->ActiveSelf()) << "it did not give up at 5 s";
    EXPECT_TRUE(bed.IsBlank());
    const auto& walks = scheduler->MovePositionsOf(0);
    EXPECT_LT(glm::length(vip.transform.Position() - walks.before->pos6), 1e-3f);
}

TEST_F(VipCustomers, AVipStillUnservedAtFiveSecondsGivesUpPaysNothingAndItsBedDrawsAgain) {
    Customer& vip = WaitingVip();
    Bed& bed = BedAt(0);
    const int money = game->Cashier()->WaitingMoney();
    // One frame short of five seconds the VIP still waits, and two frames later it has given up.
    Run(5.0f - Step);
    EXPECT_TRUE(vip.IsVipWaiting());
    EXPECT_EQ(ActiveCustomers(&bed).size(), 1u);
    Run(2 * Step);
    EXPECT_FALSE(vip.IsVipWaiting());
    // Giving up swaps the object shown while coming in for the one shown while returning.
    EXPECT_TRUE(vip.returnActionObjects[0]->ActiveSelf());
    EXPECT_FALSE(vip.beforActionObjects[0]->ActiveSelf());
    EXPECT_EQ(ActiveCustomers(&bed).size(), 2u) << "the lottery at rate 100 sent the next VIP at once";
    // Served now, the bed does not call the one who gave up back.
    Serve(bed);
    // More than the quarter second after which a waiting VIP would lie down. The hand-over has to
    // reach the bed's new VIP, while the one who left keeps walking out.
    Run(3.5f);
    EXPECT_TRUE(Walking(vip));
    EXPECT_FALSE(Sleeping(vip));
    RunUntil([&] { return !vip.gameObject.ActiveSelf(); }, 40.0f);
    EXPECT_FALSE(vip.gameObject.ActiveSelf());
    // Read as soon as the first VIP is back in the pool, because the next one has been served and
    // would add to the same count on its own way out.
    EXPECT_EQ(game->Cashier()->WaitingMoney(), money) << "a VIP who gives up pays nothing";
}

TEST_F(Customers, ARegularCustomerNeverWaitsBesideADirtyBed) {
    Bed& bed = BedAt(0);
    Open(bed);
    Customer& c = OnlyCustomerOf(bed);
    bed.Dirty();  // dirty again behind its back; lotteries are off
    RunUntil([&] { return Sleeping(c); }, 30.0f);
    EXPECT_TRUE(Sleeping(c));
    EXPECT_FALSE(c.IsVipWaiting());
}

TEST_F(Customers, GettingUpDirtiesTheBedBeforeDrawingItsNextKindSoAVipSentThenTakesThePreviousOne) {
    Bed& bed = BedAt(0);
    bed.TargetItemType = ItemType::FieldItem3;  // the stage offers only FieldItem1 from now on
    Open(bed);
    Customer& c = OnlyCustomerOf(bed);
    EXPECT_EQ(c.targeItemType, ItemType::FieldItem3);
    RunUntil([&] { return Sleeping(c); }, 30.0f);
    // VIPs are switched on only now that the regular customer lies on the bed, so the first draw
    // happens when it gets up.
    bed.enabledVip = true;
    bed.VipRate = 100.0f;
    RunUntil([&] { return !bed.IsBlank(); }, 5.0f);
    ASSERT_FALSE(bed.IsBlank());
    Customer* vip = nullptr;
    // The customer who just got up still has this bed as its target, so the new arrival is picked
    // out by its VIP flag.
    for (Customer* other : ActiveCustomers(&bed))
        if (other->IsVip()) vip = other;
    ASSERT_NE(vip, nullptr);
    // The order inside getting up shows here: the bed turns dirty, the lottery sends a VIP who
    // takes over FieldItem3, and only then does the bed draw FieldItem1. Drawing first would give
    // the VIP the new kind.
    EXPECT_EQ(vip->targeItemType, ItemType::FieldItem3);
    EXPECT_EQ(bed.TargetItemType, ItemType::FieldItem1);
    EXPECT_EQ(bed.TargetVipCustomer.Get(), vip);
}

TEST_F(VipCustomers, TheTipCannotBePickedUpDuringItsJumpButCanOnceItLands) {
    Customer& vip = WaitingVip();
    Serve(BedAt(0));
    // The collectable pool holds other items too, so tips are recognised by the name of their
    // clone and only active ones count.
    auto tips = [&] {
        std::vector<Collectable*> out;
        for (engine::Transform* child : game->CollectableItemPool()->Children())
            if (child->gameObject.ActiveSelf() && child->gameObject.Name() == "MoneyPackage(Clone)")
                out.push_back(child->gameObject.GetComponent<Collectable>());
        return out;
    };
    // The new tip is noticed by the count going up, so money packages already lying about do no
    // harm.
    const std::size_t before = tips().size();
    RunUntil([&] { return tips().size() > before; }, 10.0f);
    ASSERT_EQ(tips().size(), before + 1);
    Collectable* tip = tips().back();
    EXPECT_FALSE(tip->ColliderEnabled());
    // The two runs bracket the landing: about 0.91 s after the tip appears it is still in the air,
    // at about 1.09 s it is on the floor with its collider on and the VIP walks on.
    Run(0.9f);
    EXPECT_FALSE(tip->ColliderEnabled());
    EXPECT_FALSE(Walking(vip)) << "it stands for the tip";
    Run(0.2f);
    EXPECT_TRUE(tip->ColliderEnabled());
    EXPECT_NEAR(tip->transform.Position().y, 0.0f, 1e-3f);
    EXPECT_TRUE(Walking(vip));
    const int money = game->Cashier()->WaitingMoney();
    RunUntil([&] { return !vip.gameObject.ActiveSelf(); }, 40.0f);
    // A served VIP adds 4 at the cashier where a regular customer adds 1. The baseline was taken
    // after the tip landed, so the tip is not part of the difference.
    EXPECT_EQ(game->Cashier()->WaitingMoney(), money + 4);
}

// --- Angry pause

TEST_F(Customers, AnAngryPauseStopsAWalkForTwoSecondsThenItGoesOn) {
    Open(BedAt(0));
    Customer& c = OnlyCustomerOf(BedAt(0));
    // Half a second puts the customer in the middle of a walk, so there is a tween to halt and a
    // direction to return to.
    Run(0.5f);
    const Vector3 facing = c.transform.Forward();
    c.Angry(player->transform);
    EXPECT_FALSE(c.GetCollider()->IsEnabled());
    const Vector3 at = c.transform.Position();
    // One frame before the end of the pause the position must be exactly the same, with no
    // tolerance: the walk is halted, not slowed. Two frames later it has resumed.
    Run(2.0f - Step);
    EXPECT_EQ(c.transform.Position(), at);
    EXPECT_TRUE(c.IsAngry());
    Run(2 * Step);
    EXPECT_FALSE(c.IsAngry());
    EXPECT_TRUE(Walking(c));
    EXPECT_GT(glm::dot(c.transform.Forward(), facing), 0.99f) << "it faces its way again";
}

TEST_F(VipCustomers, BumpingAWaitingVipDoesNotSendItOntoItsDirtyBed) {
    Customer& vip = WaitingVip();
    const auto& walks = scheduler->MovePositionsOf(0);
    Run(1.0f);
    vip.Angry(player->transform);
    // The pause of two seconds is over and 3.5 s of waiting have passed. A resume that simply
    // continued the route would move the VIP from pos5 onto the dirty bed at pos6.
    Run(2.5f);
    EXPECT_FALSE(vip.IsAngry());
    EXPECT_FALSE(Walking(vip));
    EXPECT_TRUE(vip.IsVipWaiting());
    EXPECT_LT(glm::length(vip.transform.Position() - walks.before->pos5), 0.1f);
    // Bumped again while it stands before giving up: it still walks out, never onto the bed.
    Run(1.6f);
    // About 5.1 s have passed since it arrived, pause included, so being bumped did not lengthen
    // the five seconds it waits.
    ASSERT_FALSE(vip.IsVipWaiting());
    vip.Angry(player->transform);
    Run(2.1f);
    EXPECT_FALSE(Sleeping(vip));
    RunUntil([&] { return !vip.gameObject.ActiveSelf(); }, 40.0f);
    EXPECT_FALSE(vip.gameObject.ActiveSelf());
    EXPECT_FALSE(Sleeping(vip));
}

// --- Pool

TEST_F(Customers, APooledCustomerReusedHidesThePreviousKindsObjects) {
    // The customer is taken straight from the pool and given its routes by hand, so no queue or
    // spacing comes into play.
    Customer* c = game->InstantiateCustomer(nullptr, true);
    ASSERT_NE(c, nullptr);
    Bed& bed = BedAt(0);
    bed.TargetItemType = ItemType::FieldItem1;
    bed.Initialization();
    const auto& walks = scheduler->MovePositionsOf(0);
    c->SetMovePositions(walks.before, walks.after, walks.ret, bed);
    c->BeforeMove();
    EXPECT_TRUE(c->beforActionObjects[0]->ActiveSelf());
    // Switching it off and on again stands in for a return to the pool and a second use of the
    // same object.
    c->gameObject.SetActive(false);
    c->gameObject.SetActive(true);
    bed.TargetItemType = ItemType::FieldItem3;
    c->SetMovePositions(walks.before, walks.after, walks.ret, bed);
    // SetMovePositions already hides what the earlier use showed; BeforeMove only adds the object
    // of the new kind. The slots follow the kinds, with FieldItem1 at 0 and FieldItem3 at 2.
    EXPECT_FALSE(c->beforActionObjects[0]->ActiveSelf());
    c->BeforeMove();
    EXPECT_FALSE(c->beforActionObjects[0]->ActiveSelf());
    EXPECT_TRUE(c->beforActionObjects[2]->ActiveSelf());
    EXPECT_EQ(c->targeItemType, ItemType::FieldItem3);
}

TEST_F(Customers, APooledCustomerLastMadeAngryComesBackWithItsColliderOn) {
    Customer* c = game->InstantiateCustomer(nullptr, true);
    c->Angry(player->transform);
    ASSERT_FALSE(c->GetCollider()->IsEnabled());
    c->gameObject.SetActive(false);
    Customer* again = nullptr;
    // The pool may hand out other customers first, so this keeps taking them until the same one
    // comes back. The bound of 200 turns a customer that never returns into a failure instead of
    // an endless loop.
    for (int i = 0; i < 200 && again != c; ++i) again = game->InstantiateCustomer(nullptr, true);
    ASSERT_EQ(again, c);
    EXPECT_TRUE(c->GetCollider()->IsEnabled());
    EXPECT_FALSE(c->IsAngry());
}

// --- Beds

TEST_F(Customers, DirtModelsFollowThePatternsAndTheRecordingMode) {
    Bed& bed = BedAt(0);
    ASSERT_GE(bed.yogosiModels.size(), 3u);
    struct Case {
        int pattern1, pattern2;
        bool recording;
        std::map<int, int> expectedShare;  // model -> expected share in percent
    };
    // The shares fit a list made of model 0 and every pattern that is not 0: patterns 2 and 0 give
    // 0, 2 and so half each, while 2 and 2 give 0, 2, 2 and so 33 and 67. In recording mode the
    // first pattern alone decides.
    const Case cases[] = {
        {0, 0, false, {{0, 100}}},         {2, 0, false, {{0, 50}, {2, 50}}},
        {2, 2, false, {{0, 33}, {2, 67}}},  // the same pattern twice is drawn twice as often
        {2, 1, true, {{2, 100}}},          {0, 1, true, {{0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern1 << "/" << c.pattern2 << (c.recording ? " recording" : ""));
        bed.SetYogosiPattern1(c.pattern1);
        bed.SetYogosiPattern2(c.pattern2);
        bed.IsRecording = c.recording;
        std::map<int, int> seen;
        // With 600 draws an even share strays by about 2 points as its standard deviation, so the
        // tolerance of 7 leaves room for chance and still tells 33, 50 and 67 apart.
        constexpr int Draws = 600;
        for (int i = 0; i < Draws; ++i) {
            bed.Initialization();  // cleaned in between, as carriers do
            bed.Dirty();
            int shown = 0;
            for (const auto& m : bed.yogosiModels) shown += m->ActiveSelf() ? 1 : 0;
            ASSERT_EQ(shown, 1);
            EXPECT_FALSE(bed.baseModel->ActiveSelf());
            EXPECT_FALSE(bed.sheetsModel->ActiveSelf());
            ++seen[bed.ShownYogosiModel()];
        }
        // The first loop catches models that should never appear, the second compares the shares.
        // An expected model that was never drawn reads as 0 there and fails.
        for (const auto& [model, count] : seen) EXPECT_TRUE(c.expectedShare.count(model)) << model;
        for (const auto& [model, share] : c.expectedShare)
            EXPECT_NEAR(100.0 * seen[model] / Draws, share, 7.0) << model;
    }
    bed.Initialization();
    EXPECT_TRUE(bed.baseModel->ActiveSelf());
    EXPECT_TRUE(bed.sheetsModel->ActiveSelf());
    EXPECT_EQ(bed.ShownYogosiModel(), -1);
    // Patterns the bed has no model for are ignored.
    bed.SetYogosiPattern1(1);
    // The size is one past the last valid index and -1 lies below the first. Both patterns keep
    // what they had: 1 from the line above, and 1 from the last case of the table.
    bed.SetYogosiPattern1(static_cast<int>(bed.yogosiModels.size()));
    bed.SetYogosiPattern2(-1);
    EXPECT_EQ(bed.YogosiPattern1(), 1);
    EXPECT_EQ(bed.YogosiPattern2(), 1);
}

TEST_F(Customers, EachSheetMaterialSetterPaintsOnlyItsOwnGroup) {
    Bed& bed = BedAt(0);
    using Setter = void (Bed::*)(const engine::MaterialRef&);
    const std::pair<Setter, const std::vector<engine::Ref<engine::Renderer>>*> groups[] = {
        {&Bed::SetSheetsMaterial, &bed.sheetsRendererList},
        {&Bed::SetCoffeeSheetsMaterial, &bed.coffeeSheetsRendererList},
        {&Bed::SetIceSheetsMaterial, &bed.iceSheetsRendererList},
    };
    for (const auto& [set, painted] : groups) {
        ASSERT_FALSE(painted->empty());
        // A new material each round, compared by identity, so paint left from an earlier round
        // cannot pass for this one.
        const engine::MaterialRef material = engine::MakeMaterial("Striped", {0.2f, 0.4f, 0.9f, 1.0f});
        (bed.*set)(material);
        // One comparison covers both directions: renderers of the painted group must have the
        // material and those of the other groups must not.
        for (const auto& [otherSet, other] : groups)
            for (const auto& r : *other) EXPECT_EQ(r->GetMaterial() == material, other == painted);
    }
}

TEST_F(Customers, VipRateZeroNeverDrawsAVipAndHundredAlwaysDoes) {
    Bed& bed = BedAt(0);
    bed.enabledVip = true;
    for (float rate : {0.0f, 100.0f}) {
        SCOPED_TRACE(rate);
        bed.VipRate = rate;
        for (int i = 0; i < 40; ++i) {
            // The draw is called directly, without cleaning the bed in between, so the customers
            // pile up. The round at rate 0 adds none, which makes the total after both rounds
            // exactly 40.
            bed.VipLottery();
            EXPECT_EQ(bed.IsVip(), rate > 0.0f);
        }
    }
    EXPECT_EQ(ActiveCustomers(&bed).size(), 40u) << "every VIP drawn is sent";
}

TEST_F(Customers, ABedWhoseVipFlagOutlivedItsVipGetsACustomerWhenCleaned) {
    // The tutorial VIP arrives, lies and gets up before VIP customers are switched on: lotteries are
    // still off when its bed turns dirty again.
    Bed& bed = BedAt(0);
    bed.Dirty();
    // This makes the bed a VIP bed without a draw, as its lottery is still off.
    bed.VipTutorial();
    ASSERT_TRUE(bed.IsVip());
    Customer& vip = OnlyCustomerOf(bed);
    // Served while the VIP is still on its way, so it finds a clean bed. A VIP bed calls nobody
    // when cleaned, which leaves the count at one.
    Serve(bed);
    EXPECT_EQ(ActiveCustomers(&bed).size(), 1u);
    RunUntil([&] { return !bed.IsBlank(); }, 40.0f);
    ASSERT_FALSE(bed.IsBlank());
    // Turning dirty has to clear the flag even with the lottery off. If it stayed, the next
    // cleaning would take the bed for a VIP bed and call no customer.
    EXPECT_FALSE(bed.IsVip());
    Serve(bed);
    EXPECT_EQ(ActiveCustomers(&bed).size(), 2u) << "the one leaving and a new one";
    EXPECT_TRUE(vip.gameObject.ActiveSelf());
}

TEST_F(Customers, TheHandOverTakesOneItemOfTheWantedKindOnlyAtADirtyBed) {
    Bed& bed = BedAt(0);
    bed.Dirty();
    bed.TargetItemType = ItemType::FieldItem1;
    EXPECT_FALSE(BedService::HandOver(*player, bed)) << "nothing carried";
    // Two items are carried so that the first hand-over can show it takes just one, and so that
    // the later refusal cannot be due to an empty back.
    player->PutItem(ItemType::FieldItem1, nullptr);
    player->PutItem(ItemType::FieldItem1, nullptr);
    EXPECT_TRUE(BedService::HandOver(*player, bed));
    EXPECT_TRUE(bed.IsBlank());
    EXPECT_EQ(player->Backpack().size(), 1u);
    // Cleaning a bed that has no VIP sends the request for its next customer by itself.
    EXPECT_EQ(ActiveCustomers(&bed).size(), 1u);
    EXPECT_FALSE(BedService::HandOver(*player, bed)) << "a clean bed takes nothing";
    EXPECT_EQ(player->Backpack().size(), 1u);
}

// --- Balloon

TEST_F(Customers, TheWantedKindBalloonShowsOverADirtyBedAndShrinksAwayWhenItIsClean) {
    Bed& bed = BedAt(1);
    DesiredDonutBalloon* balloon = nullptr;
    // The search includes inactive objects, because the balloon is hidden while its bed wants
    // nothing. It starts at the bed's parent, as the balloon need not sit under the bed itself.
    for (auto* b : bed.transform.Parent()->gameObject.GetComponentsInChildren<DesiredDonutBalloon>(true)) balloon = b;
    ASSERT_NE(balloon, nullptr);
    Run(0.1f);
    EXPECT_FALSE(balloon->gameObject.ActiveSelf()) << "an area not yet open wants nothing";
    bed.TargetItemType = ItemType::FieldItem1;
    bed.Dirty();
    Run(Step);
    EXPECT_TRUE(balloon->gameObject.ActiveSelf());
    EXPECT_EQ(balloon->ShownIndex(), 0);
    bed.Initialization();
    Run(Step);
    // One frame after the cleaning the balloon is still there, since it shrinks before it hides.
    // Five more frames, 0.1875 s in all, see it gone.
    EXPECT_TRUE(balloon->gameObject.ActiveSelf());
    Run(0.15f);
    EXPECT_FALSE(balloon->gameObject.ActiveSelf());
    // The scale is back at 1 once it is hidden, otherwise the next showing would begin from the
    // shrunken size.
    EXPECT_EQ(balloon->transform.LocalScale(), Vector3(1.0f));

    try {
        // The size of the list is the first index without a picture. The error must name the
        // argument and carry the full message.
        balloon->Show(static_cast<int>(balloon->sprites.size()));
        ADD_FAILURE() << "shown";
    } catch (const std::out_of_range& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("donutIndex"), std::string::npos);
        EXPECT_NE(what.find("範囲外のドーナツ吹き出しを表示しようとしました。吹き出しの画像が設定されていません。"),
                  std::string::npos);
    }
    EXPECT_THROW(balloon->Show(-1), std::out_of_range);
    // A refused index must leave the balloon hidden, so the check comes before anything is shown.
    EXPECT_FALSE(balloon->gameObject.ActiveSelf());
}

}  // namespace

namespace {

TEST(CustomersConfiguration, AStageWithoutUsableCustomerNumbersIsReportedOnceAndRequestsAreSkipped) {
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    // The capture starts before the scene is built, so an error reported during loading is counted
    // too.
    engine::LogCapture log;
    // The scene is built from the normal level with only its first stage's customer list replaced,
    // so everything else behaves as in the real shop.
    engine.Scenes().Register("NoCustomers", [](engine::Scene& scene) {
        game::ShopLevel level = game::ShopLevel::Load();
        level.stageCustomerList[0] = {0, 99};  // no template has these numbers
        game::BuildShopScene(scene, level);
    });
    ASSERT_TRUE(engine.Scenes().LoadNow("NoCustomers"));
    engine.Run(90, 1.0f / 60.0f);
    auto* game = engine.GetScene().FindWithTag("GameController")->GetComponent<game::Game>();
    auto* scheduler = engine.GetScene().FindWithTag("CustomerMove")->GetComponent<game::CustomerMove>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("no usable customer template"));
    game::Bed& bed = *game->BedList()[0];
    bed.Initialization();
    // A request with no template to draw from is dropped quietly: no exception, no customer, and
    // no second error in the second that follows.
    EXPECT_NO_THROW(scheduler->SetCustomerMove(bed));
    engine.Run(60, 1.0f / 60.0f);
    int active = 0;
    for (engine::Transform* child : game->CustomerPool()->Children()) active += child->gameObject.ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
