// The player's carried stock and backpack: capacity, put and pop, the stack layout, item boxes, the put sound,
// the container per grade and the flight into the backpack.
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "game/player/ItemBox.h"
#include "game/player/RealMowingEffect.h"
#include "game/scene/CollectableLooks.h"
#include "support/PlayerFixture.h"

namespace {

using engine::Vector3;
using game::Collectable;
using game::ItemType;

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class PlayerTest : public testing_support::PlayerFixture {};

TEST_F(PlayerTest, StackLayoutFillsColumnsUpwardThenStepsBack) {
    // Grade 0 stacks 4 high.
    const struct {
        int index;
        Vector3 slot;
    } rows[] = {
        {0, {0, 0.0f, 0}},      {1, {0, 0.25f, 0}},      {2, {0, 0.5f, 0}},       {3, {0, 0.75f, 0}},
        {4, {0, 0.0f, -0.33f}}, {7, {0, 0.75f, -0.33f}}, {9, {0, 0.25f, -0.66f}},
    };
    for (int i = 0; i < 10; ++i) player->PutItem(i % 2 ? B : A, nullptr);
    ASSERT_EQ(player->Backpack().size(), 10u);
    for (const auto& row : rows) {
        Collectable* item = At(row.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->transform.Parent(), &Container());
        ExpectNear(item->transform.LocalPosition(), row.slot, ("index " + std::to_string(row.index)).c_str());
        EXPECT_EQ(item->transform.LocalScale(), Vector3(1.0f));
    }
    EXPECT_EQ(Count(A), 5);
    EXPECT_EQ(Count(B), 5);
}

TEST_F(PlayerTest, PopTakesTheMostRecentOfItsKindAndClosesTheGapAtOnce) {
    Put({A, B, A, B});
    Collectable* secondA = At(2);
    Collectable* lastB = At(3);
    Collectable* popped = player->PopItem(A);
    EXPECT_EQ(popped, secondA);
    EXPECT_EQ(popped->transform.Parent(), nullptr);  // the caller's now
    ASSERT_EQ(player->Backpack().size(), 3u);
    EXPECT_EQ(At(2), lastB);
    EXPECT_EQ(player->Backpack()[2].itemType, B);
    ExpectNear(lastB->transform.LocalPosition(), {0, 0.5f, 0}, "the B moved down one slot");
    EXPECT_EQ(Count(A), 1);
    EXPECT_EQ(Count(B), 2);

    // A kind the backpack does not hold: nothing changes, although PopItem still lowers the count.
    EXPECT_EQ(player->PopBackpack(C), nullptr);
    EXPECT_EQ(player->Backpack().size(), 3u);
}

TEST_F(PlayerTest, CapacityIsSharedByAllFieldItemKinds) {
    ASSERT_EQ(player->State().maxTotalStock, 10);
    Put({A, A, A, A, B, B, B, B, B});
    EXPECT_TRUE(player->CanPutItem(C, 1));
    EXPECT_FALSE(player->CanPutItem(C, 2));
    player->PutItem(C, nullptr);
    EXPECT_FALSE(player->CanPutItem(A, 1));
}

TEST_F(PlayerTest, PutAndPopChecksForMoneyAndOddKinds) {
    const struct {
        int money;
        ItemType kind;
        int count;
        bool canPut, canPop;
    } rows[] = {
        {99999, ItemType::Money, 1000, true, true},
        {100000, ItemType::Money, 1000, false, true},
        {250000, ItemType::Money, 1, false, true},  // the cashier may pass the limit
        {0, ItemType::Money, 0, true, true},
        {0, ItemType::Money, 1, true, false},
        {0, ItemType::None, 0, true, false},
        {0, static_cast<ItemType>(7), 0, true, false},
        {0, A, 0, true, true},
        {0, A, 1, true, false},
    };
    for (const auto& row : rows) {
        player->State().stock->money = row.money;
        const std::string what = std::to_string(row.money) + " money, kind " +
                                 std::to_string(static_cast<int>(row.kind)) + " x" + std::to_string(row.count);
        EXPECT_EQ(player->CanPutItem(row.kind, row.count), row.canPut) << what;
        EXPECT_EQ(player->CanPopItem(row.kind, row.count), row.canPop) << what;
    }
}

TEST_F(PlayerTest, MoneyIsACountWithoutBackpackEntriesOrSound) {
    player->PutItem(ItemType::Money, nullptr);
    player->PutItem(ItemType::Money, nullptr);
    EXPECT_EQ(player->State().stock->money, 2);
    EXPECT_TRUE(player->Backpack().empty());
    EXPECT_EQ(Vibrations(), 0u);
    EXPECT_EQ(player->PopItem(ItemType::Money), nullptr);
    EXPECT_EQ(player->State().stock->money, 1);
}

TEST_F(PlayerTest, AddStockRefusesKindsThatAreNotCarried) {
    for (ItemType bad : {ItemType::None, static_cast<ItemType>(7)}) {
        try {
            player->AddStock(bad, 1);
            ADD_FAILURE() << "accepted " << static_cast<int>(bad);
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("itemType"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(player->State().stock->money, 0);
    // None cannot be put either, and nothing is half done when it is refused.
    EXPECT_THROW(player->PutItem(ItemType::None, nullptr), std::out_of_range);
    EXPECT_TRUE(player->Backpack().empty());
}

TEST_F(PlayerTest, IsItemFollowsTheCarriedFieldItems) {
    ASSERT_NE(player->ActiveModel(), nullptr);
    auto isItem = [&] { return rig.animator->GetBool(game::HumanAnimation::IsItemHash); };
    player->PutItem(ItemType::Money, nullptr);
    EXPECT_FALSE(isItem());
    player->PutItem(A, nullptr);
    EXPECT_TRUE(isItem());
    player->PopItem(A);
    EXPECT_FALSE(isItem());
}

TEST_F(PlayerTest, ItemBoxesShowTheirContentsOnlyAtAColumnTopOrTheEnd) {
    SetGrade(1);  // stacks 3 high
    Put({A, A, A, A, A});
    auto showing = [&](int i) { return At(i)->gameObject.GetComponent<game::ItemBox>()->IsShowingBoxContents(); };
    const bool expected[] = {false, false, true, false, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(showing(i), expected[i]) << "index " << i;
    // The towel itself follows, and shows again on top.
    auto towelShown = [&](int i) {
        const auto* box = At(i)->gameObject.GetComponent<game::ItemBox>();
        EXPECT_TRUE(box->boxAccents && box->boxAccentGroups != 0);
        return box->boxAccents && box->boxAccents->IsActiveAndEnabled() &&
               box->boxAccents->IsGroupShown(box->boxAccentGroups);
    };
    EXPECT_FALSE(towelShown(0));
    EXPECT_TRUE(towelShown(4));

    Collectable* popped = player->PopItem(A);
    EXPECT_TRUE(popped->gameObject.GetComponent<game::ItemBox>()->IsShowingBoxContents());
    EXPECT_TRUE(showing(3));  // now the last entry
    EXPECT_TRUE(showing(2));
    EXPECT_FALSE(showing(1));

    // A popped box always shows its contents, even one taken from the middle of a column.
    player->PutItem(B, nullptr);               // index 4, on top of column 1
    Collectable* middle = player->PopItem(A);  // index 3, under the B
    EXPECT_TRUE(middle->gameObject.GetComponent<game::ItemBox>()->IsShowingBoxContents());
}

TEST_F(PlayerTest, APooledPutIsInstantAndSoundsAtOnceAGivenObjectMovesAndSoundsOnArrival) {
    player->PutItem(A, nullptr);
    ExpectNear(At(0)->transform.LocalPosition(), {0, 0, 0}, "pooled put");
    ASSERT_EQ(Vibrations(), 1u);
    EXPECT_EQ(haptics->calls[0].milliseconds, game::Player::PUT_VIBRATION_MILLISECONDS);
    EXPECT_FALSE(At(0)->ColliderEnabled());

    Collectable& loose = Loose(B, {3.0f, 0.0f, 2.0f});
    ASSERT_TRUE(loose.ColliderEnabled());
    player->PutItem(B, &loose);
    EXPECT_FALSE(loose.ColliderEnabled());  // it cannot be picked up again from the player's back
    EXPECT_EQ(At(1), &loose);
    EXPECT_EQ(Count(B), 1);  // counted at once, placed on arrival
    EXPECT_EQ(Vibrations(), 1u);
    engine.Run(5, Step);  // 0.1 s: on its way
    EXPECT_EQ(Vibrations(), 1u);
    EXPECT_GT(glm::distance(loose.transform.LocalPosition(), Vector3(0, 0.25f, 0)), 0.01f);
    engine.Run(4, Step);  // past 0.15 s
    EXPECT_EQ(Vibrations(), 2u);
    ExpectNear(loose.transform.LocalPosition(), {0, 0.25f, 0}, "arrived");
}

TEST_F(PlayerTest, AMovingPutThatIsReplacedDropsItsPendingSound) {
    player->PutItem(A, nullptr);
    Collectable& loose = Loose(B, {3.0f, 0.0f, 2.0f});
    player->PutItem(B, &loose);
    const std::size_t before = Vibrations();
    player->PopItem(A);  // the B is re-placed at once, killing its move
    ExpectNear(loose.transform.LocalPosition(), {0, 0, 0}, "re-placed");
    engine.Run(15, Step);
    EXPECT_EQ(Vibrations(), before);
    ExpectNear(loose.transform.LocalPosition(), {0, 0, 0}, "stays put");
    EXPECT_TRUE(loose.gameObject.GetComponent<game::ItemBox>()->IsShowingBoxContents());
}

TEST_F(PlayerTest, AGradeChangeReLaysTheStackAtOnceAndMovesTheContainer) {
    engine.Run(10, Step);  // the start placement has settled
    for (int i = 0; i < 8; ++i) player->PutItem(A, nullptr);
    ExpectNear(At(4)->transform.LocalPosition(), {0, 0, -0.33f}, "height 4");

    SetGrade(2);  // stacks 8 high
    player->PlaceBackpackContainer();
    player->RelayoutBackpack();
    for (int i = 0; i < 8; ++i)
        ExpectNear(At(i)->transform.LocalPosition(), {0, 0.25f * i, 0}, ("index " + std::to_string(i)).c_str());
    EXPECT_EQ(Container().Parent(), player->backpackContainerGrade3Parent.Get());
    EXPECT_EQ(Container().LocalRotation(), engine::Quaternion(1, 0, 0, 0));
    // The container keeps its world place at first and reaches the grade's position in 0.15 s.
    EXPECT_GT(glm::distance(Container().LocalPosition(), player->backpackContainerLocalPositionGrade3), 0.05f);
    engine.Run(8, Step);
    ExpectNear(Container().LocalPosition(), player->backpackContainerLocalPositionGrade3, "container");
    // Column tops changed with the height: only the last shows its towel now.
    EXPECT_FALSE(At(3)->gameObject.GetComponent<game::ItemBox>()->IsShowingBoxContents());
    EXPECT_TRUE(At(7)->gameObject.GetComponent<game::ItemBox>()->IsShowingBoxContents());

    // A grade outside the table hangs the container on the first point.
    player->State().grade = 9;
    player->PlaceBackpackContainer();
    EXPECT_EQ(Container().Parent(), player->backpackContainerGrade1Parent.Get());
    engine.Run(8, Step);
    ExpectNear(Container().LocalPosition(), {0, 0, 0}, "fallback");
}

TEST_F(PlayerTest, ATakenMoneyPackageFliesToTheBackpackAndReturnsToItsPool) {
    const int pooled = game->CollectableItemPool()->ChildCount();
    Collectable& package = game->InstantiateMoneyPackage(nullptr, true);
    package.transform.SetPosition({4.0f, 0.0f, 4.0f});
    engine.Run(1, Step);  // it starts
    player->PutItem(ItemType::Money, &package);
    EXPECT_EQ(player->State().stock->money, 1);
    EXPECT_TRUE(player->Backpack().empty());
    EXPECT_FALSE(package.ColliderEnabled());
    EXPECT_EQ(package.transform.Parent(), player->backpackLockedRotationAnchor.Get());
    const Vector3 target = Container().Position();
    engine.Run(5, Step);
    EXPECT_TRUE(package.gameObject.ActiveSelf());
    engine.Run(6, Step);  // past 0.2 s
    EXPECT_FALSE(package.gameObject.ActiveSelf());
    EXPECT_EQ(package.transform.Parent(), game->CollectableItemPool());
    ExpectNear(package.transform.Position(), target, "landed at the backpack");
    EXPECT_EQ(Vibrations(), 0u);
    EXPECT_EQ(game->CollectableItemPool()->ChildCount(), pooled);  // an idle copy again, none lost or added
}

TEST_F(PlayerTest, MowOnAFieldItemOnlySwitchesItsColliderOff) {
    Collectable& loose = Loose(C, {2.0f, 0.0f, 1.0f});
    engine.Run(1, Step);
    loose.Mow();
    EXPECT_FALSE(loose.ColliderEnabled());
    engine.Run(20, Step);
    ExpectNear(loose.transform.Position(), {2.0f, 0.0f, 1.0f}, "stays");
    EXPECT_TRUE(loose.gameObject.ActiveSelf());
}

TEST_F(PlayerTest, TheFlightRestoresTheParentAndStopsWithItsObject) {
    auto& shelf = engine.GetScene().CreateGameObject("Shelf");
    auto& ear = engine.GetScene().CreateGameObject("Ear", &shelf.transform);
    ear.transform.SetPosition({5.0f, 0.0f, 0.0f});
    bool done = false;
    player->GatherAroundBackpack(ear, [&] { done = true; });
    engine.Run(11, Step);
    EXPECT_TRUE(done);
    EXPECT_EQ(ear.transform.Parent(), &shelf.transform);

    // Destroyed on the way: the flight ends quietly.
    auto& doomed = engine.GetScene().CreateGameObject("Doomed");
    bool called = false;
    player->GatherAroundBackpack(doomed, [&] { called = true; });
    engine.GetScene().Destroy(doomed);
    engine.Run(15, Step);
    EXPECT_FALSE(called);
}

TEST_F(PlayerTest, RealMowingEffectSendsAThrowawayCopyIntoTheBackpack) {
    auto& emitter = engine.GetScene().CreateGameObject("Field");
    auto& effect = emitter.AddComponent<game::RealMowingEffect>();
    effect.earPrefab = engine::MakePrefab("Ear", [](engine::GameObject&) {});
    engine.Run(1, Step);
    effect.Play({3.0f, 0.0f, 3.0f});
    engine::GameObject* copy = engine.GetScene().Find("Ear(Clone)");
    ASSERT_NE(copy, nullptr);
    engine::Ref<engine::GameObject> ref(copy);
    engine.Run(15, Step);
    EXPECT_FALSE(ref.IsAlive());
}

// A stand-in for the player's stay at an item: one SetCoolTime per physics step, as the trigger handling does.
struct Waiter : engine::Component {
    Collectable* target = nullptr;
    float coolTime = 0.0f;
    int frames = 0, firstDone = -1;
    void Update() override { ++frames; }
    void FixedUpdate() override {
        if (target->SetCoolTime(coolTime) && firstDone < 0) firstDone = frames + 1;  // before this frame's Update
    }
};

TEST_F(PlayerTest, AnItemServerGaugeFillsOverTheGradesCoolTimeOfGameTime) {
    const struct {
        int grade;
        float timeScale;
        int frames;  // frames of 0.02 s until 1 / ((grade + 1) * 1.3) s of game time have passed
    } rows[] = {{0, 1.0f, 39},
                {1, 1.0f, 20},
                {2, 1.0f, 13},
                {3, 1.0f, 10},
                // Half speed takes twice the frames, double speed half (two fixed steps a frame).
                {0, 0.5f, 78},
                {3, 0.5f, 20},
                {0, 2.0f, 20},
                {2, 2.0f, 7}};
    auto& server = engine.GetScene().CreateGameObject("Server");
    game::Collectable& c = game::CollectableLooks::BuildItemServer(server, B);
    engine.Run(1, Step);
    ASSERT_TRUE(c.coolTimeObj);
    EXPECT_FALSE(c.coolTimeObj->ActiveSelf());
    for (const auto& row : rows) {
        const std::string where = "grade " + std::to_string(row.grade) + " at " + std::to_string(row.timeScale);
        engine::Time::SetTimeScale(row.timeScale);
        auto& waiter = server.AddComponent<Waiter>();
        waiter.target = &c;
        waiter.coolTime = 1.0f / ((row.grade + 1) * 1.3f);
        const double startedAt = engine::Time::timeAsDouble();
        engine.Run(row.frames - 1, Step);
        EXPECT_EQ(waiter.firstDone, -1) << where;
        EXPECT_TRUE(c.coolTimeObj->ActiveSelf());
        EXPECT_GT(c.coolTimeGuage->FillAmount(), 0.9f) << where;
        engine.Run(1, Step);
        EXPECT_EQ(waiter.firstDone, row.frames) << where;
        // The gauge counted the game time that passed, whatever the scale.
        EXPECT_NEAR(c.CoolTime(), engine::Time::timeAsDouble() - startedAt, 1e-4) << where;
        engine.GetScene().Destroy(waiter);
        c.ResetCoolTime();
        EXPECT_FALSE(c.coolTimeObj->ActiveSelf());
        EXPECT_EQ(c.CoolTime(), 0.0f);
    }
    // Without a gauge there is no cool time at all.
    engine::Time::SetTimeScale(1.0f);
    Collectable& plain = Loose(A, {0, 0, 5});
    EXPECT_TRUE(plain.SetCoolTime(10.0f));
    plain.ResetCoolTime();
}

}  // namespace
