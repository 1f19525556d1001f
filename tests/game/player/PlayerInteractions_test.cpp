// What the player does with the shop's trigger volumes and every frame: item servers by grade, the cashier
// only when standing, beds by kind, customers that knock it down, grade-up areas, the sale sparkle, turning
// toward the walk and footsteps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/customers/Bed.h"
#include "game/player/AddMoneyEffect.h"
#include "game/player/Cashier.h"
#include "game/player/PlayerGradeUpArea.h"
#include "game/player/PlayerMove.h"
#include "game/scene/CollectableLooks.h"
#include "game/scene/CustomerLooks.h"
#include "game/sound/SoundManager.h"
#include "game/store/OnceOnlyState.h"
#include "support/PlayerFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::HumanAnimation;
using game::ItemType;
using game::Player;

// Extends the shared player stage with what these tests need: a physics body, a walking component,
// a sale sparkle and the money text. Tests place trigger volumes, bring the player into them by
// teleport or by drag, then run time and look at player, animator and scene.
class PlayerInteractions : public testing_support::PlayerFixture {
protected:
    // Completes the player before the stage runs, so the tests begin with movement, stumble
    // variant and effects in place.
    void BeforeStart() override {
        // Drag and Release use (360, 640) as the centre, which holds only for this screen size.
        engine.GetInput().SetScreenSize({720.0f, 1280.0f});
        engine::RigidbodyDef body;
        // Contacts must not tip the capsule over or spin it; the facing is left to the player's
        // own turning.
        body.constraints = engine::RigidbodyConstraints::FreezeRotation;
        playerObject->AddComponent<engine::Rigidbody>(body);
        engine::ColliderDef capsule;
        capsule.shape = engine::ColliderShape::Capsule;
        capsule.radius = 0.35f;
        capsule.height = 1.6f;
        // Half of the 1.6 height, so the capsule's lower end lies at the object's origin, on the
        // floor.
        capsule.center = {0.0f, 0.8f, 0.0f};
        playerObject->AddComponent<engine::Collider>(capsule);
        // No camera in this small stage: screen up walks along +z.
        move = &playerObject->AddComponent<game::PlayerMove>();
        player->playerMove = move;
        // A variant that can fall. The knock-down test expects the same number in the animator,
        // and another test shows that 0 and 5 do not fall.
        player->stumbleNum = 2;
        auto& sparkle = engine.GetScene().CreateGameObject("Sparkle", &playerObject->transform);
        auto& particles = sparkle.AddComponent<engine::ParticleSystem>();
        // Looping, and not switched off when done, so the emission ends only when the player stops
        // it and the test measures the player's timer.
        particles.looping = true;
        particles.deactivateWhenDone = false;
        player->pickEffectMoney = &particles;
        game->addMoneyEffect = game::ShopPrefabs::AddMoneyText();
    }

    // Makes a box volume standing on the given point, a trigger unless told otherwise. A null tag
    // leaves the object untagged, as for a plain wall.
    engine::GameObject& Volume(const std::string& name, const char* tag, const Vector3& at,
                               const Vector3& size = {1.0f, 1.0f, 1.0f}, bool isTrigger = true) {
        auto& go = engine.GetScene().CreateGameObject(name);
        if (tag) go.SetTag(tag);
        go.transform.SetPosition(at);
        engine::ColliderDef def;
        def.size = size;
        // Raised by half its height so that the box starts at the floor and not half below it.
        def.center = {0.0f, size.y * 0.5f, 0.0f};
        def.isTrigger = isTrigger;
        go.AddComponent<engine::Collider>(def);
        return go;
    }
    // Moves the player without walking; contacts at the new place are noticed once time runs
    // again.
    void Teleport(const Vector3& at) { playerObject->transform.SetPosition(at); }
    // Rounds to whole frames. The quotient can fall just under a whole number, and a bare cast
    // would then drop a frame.
    void Run(float seconds) { engine.Run(static_cast<int>(std::lround(seconds / Step)), Step); }
    // A full drag toward `dir` (screen x right, y up), held until Release.
    void Drag(Vector2 dir) {
        // The direction must not be zero, since it is normalised. The press gets a frame of its
        // own so that the centre becomes the drag's origin, and the motion takes effect in the
        // next frame the caller runs.
        engine::Input& input = engine.GetInput();
        const Vector2 centre{360.0f, 640.0f};
        input.FeedMouseButton(true, centre);
        engine.Frame(Step);
        input.FeedMouseMotion(centre + glm::normalize(dir) * 300.0f);
    }
    // Queues the release of the button; the walk ends once the caller runs time.
    void Release() { engine.GetInput().FeedMouseButton(false, {360.0f, 640.0f}); }
    // Pops kind by kind until none is left, so that a table row does not inherit items from the
    // one before.
    void EmptyBackpack() {
        for (ItemType kind : {A, B, C})
            while (player->CanPopItem(kind, 1)) player->PopItem(kind);
    }
    int Money() const { return player->State().stock->money; }
    bool AnimatorBool(std::int32_t id) const { return rig.animator->GetBool(id); }

    // Owned by the player object and set in BeforeStart.
    game::PlayerMove* move = nullptr;
};

// --- Item servers and the cashier

TEST_F(PlayerInteractions, AnItemServerHandsOutABatchPerCoolTimeOfTheGradeUntilTheBackpackIsFull) {
    // The last grade takes a quarter of the first grade's time: 0.769 / 4 is 0.192.
    EXPECT_NEAR(Player::CoolTimeOfGrade(0), 0.769f, 1e-3f);
    EXPECT_NEAR(Player::CoolTimeOfGrade(3), 0.192f, 1e-3f);
    auto& serverObject = engine.GetScene().CreateGameObject("Server");
    serverObject.transform.SetPosition({0.0f, 0.0f, 5.0f});
    game::Collectable& server = game::CollectableLooks::BuildItemServer(serverObject, A);
    // Batches every 0.78 s at grade 0 and every 0.2 s at grade 3 (whole physics steps of 0.02 s).
    const struct {
        int grade;
        float seconds;
        // At grade 0 batches fall at 0.78 and 1.56 s, so 0.7 s gives none and 2.0 s gives two. At
        // grade 3 they fall every 0.2 s, so 1.1 s gives five. A batch is one item here, so it
        // compares directly with the item count.
        int batches;
    } rows[] = {{0, 0.7f, 0}, {0, 2.0f, 2}, {3, 1.1f, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "grade " << row.grade << ", " << row.seconds << " s");
        player->UpdatePlayerGrade(row.grade);
        Teleport({0.0f, 0.0f, 4.0f});  // in its trigger, short of the shelf
        Run(row.seconds);
        EXPECT_EQ(Count(A), row.batches);
        Teleport({0.0f, 0.0f, -5.0f});
        // Gives the physics time to report that the player has left before the gauge is read.
        Run(0.1f);
        EXPECT_EQ(server.CoolTime(), 0.0f) << "leaving resets the gauge";
        EmptyBackpack();
    }

    // Full: the gauge does not fill while nothing fits.
    player->UpdatePlayerGrade(0);
    // Filled with another kind and without objects, so a single unit of A handed out would show in
    // the count.
    for (int i = 0; i < player->State().maxTotalStock; ++i) player->PutItem(B, nullptr);
    Teleport({0.0f, 0.0f, 4.0f});
    // Nearly twice the cool time of grade 0, so a server that ignored the full backpack would have
    // handed out an item by now.
    Run(1.5f);
    EXPECT_EQ(Count(A), 0);
    EXPECT_EQ(server.CoolTime(), 0.0f);
    EXPECT_FALSE(server.coolTimeObj->ActiveSelf());
}

// Two passes over the same waiting money: walking through must leave it there, standing must take
// it whole. Three units pay 150, so a unit is worth 50 here.
TEST_F(PlayerInteractions, TheCashierPaysOnlyAPlayerWhoStopsAllItsUnitsAtOnceWithOneFloatingText) {
    // Three units deep around z = 4, so it reaches from 2.5 to 5.5 and the walk spends several
    // frames inside.
    auto& cashierObject = Volume("Cashier", "Cashier", {0.0f, 0.0f, 4.0f}, {3.0f, 1.0f, 3.0f});
    game::Cashier& cashier = cashierObject.AddComponent<game::Cashier>();
    game->cashier = &cashier;
    Run(Step);
    for (int i = 0; i < 3; ++i) cashier.AddMoney(1);

    Drag({0.0f, 1.0f});  // straight through it at full speed
    Run(2.0f);
    Release();
    Run(1.0f);
    // Without this the checks below could pass just because the player never reached the cashier;
    // 6.0 lies beyond its far edge at 5.5.
    ASSERT_GT(playerObject->transform.Position().z, 6.0f) << "the walk went past the cashier";
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(cashier.WaitingMoney(), 3);

    Teleport({0.0f, 0.0f, 4.0f});
    Run(0.3f);
    EXPECT_EQ(Money(), 150);
    EXPECT_EQ(cashier.WaitingMoney(), 0);
    std::vector<std::string> texts;
    // Collects the texts of the effects active right now. One entry with the total shows that the
    // three payments were joined and did not pop up one by one.
    for (const auto& go : engine.GetScene().Objects())
        if (auto* effect = go->GetComponent<game::AddMoneyEffect>(); effect && go->ActiveInHierarchy())
            texts.push_back(effect->moneyText->GetText());
    EXPECT_EQ(texts, std::vector<std::string>{"<sprite=0>+150"});

    Run(1.0f);
    EXPECT_EQ(Money(), 150) << "an empty cashier gives nothing more";
}

// --- Beds

TEST_F(PlayerInteractions, ADirtyBedIsServedOnlyWithTheKindItWantsTheMostRecentOfThatKind) {
    const struct {
        std::vector<ItemType> carried;
        bool served;
        // Taking the most recent B from B, A, B leaves B, A. Taking the first one would leave A,
        // B, so the order tells which was used.
        std::vector<ItemType> left;
    } rows[] = {
        {{A}, false, {A}},
        {{B, A, B}, true, {B, A}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.served ? "carrying the wanted kind" : "carrying another kind");
        // A new bed for each row, because serving changes its state.
        auto& bedObject = engine.GetScene().CreateGameObject("Bed");
        bedObject.SetTag("Bed");
        bedObject.transform.SetPosition({0.0f, 0.0f, 5.0f});
        game::Bed& bed = game::CustomerLooks::BuildBed(bedObject);
        Run(Step);
        bed.Dirty();
        // Set after Dirty so that the kind chosen here is the one that stands.
        bed.TargetItemType = B;
        for (ItemType k : row.carried) player->PutItem(k, nullptr);
        // Fetched before the touch, as the item can no longer be found through the backpack once
        // it has been used. Index 2 is the last of the three carried.
        game::Collectable* lastB = row.served ? At(2) : nullptr;
        Teleport({0.0f, 0.0f, 3.3f});  // into its margin, short of the bed itself
        Run(0.1f);
        EXPECT_EQ(bed.IsBlank(), row.served);
        std::vector<ItemType> left;
        for (const auto& e : player->Backpack()) left.push_back(e.itemType);
        EXPECT_EQ(left, row.left);
        if (lastB) {
            EXPECT_FALSE(lastB->gameObject.ActiveSelf()) << "back in the pool";
            EXPECT_EQ(lastB->transform.Parent(), game->CollectableItemPool());
        }
        // The player leaves before the backpack is emptied and the bed destroyed, so the next row
        // starts with a fresh entry.
        Teleport({0.0f, 0.0f, -5.0f});
        Run(0.1f);
        EmptyBackpack();
        engine.GetScene().Destroy(bedObject);
    }
}

// --- Customers knock the player down

TEST_F(PlayerInteractions, ACustomerPushesThePlayerBackDropsTheLinenAndItGetsUpAfterTwoAndAHalfSeconds) {
    // Follows one fall on a single clock that starts at the touch: throw at 0.35 s, landing at
    // 1.25 s, linen gone at 2.25 s, back on its feet at 2.5 s. The Run calls stop shortly before
    // or after these moments.
    Put({A, A, B});
    player->AddStock(ItemType::Money, 100);
    // Tracking references and not raw pointers, because the items are destroyed during the test
    // and the references then read as empty.
    std::vector<engine::Ref<game::Collectable>> carried;
    for (const auto& e : player->Backpack()) carried.push_back(e.item);
    // Its near side is at z = 0.2 and the player's capsule reaches to 0.35, so they overlap from
    // the first step.
    auto& customer = Volume("Customer", "Customer", {0.0f, 0.0f, 0.5f}, {0.6f, 1.6f, 0.6f});
    Run(Step);
    ASSERT_TRUE(player->IsDown());
    EXPECT_NEAR(player->TimeoutStumble(), 2.5f, 0.03f);
    EXPECT_FALSE(move->InputEnabled());
    EXPECT_TRUE(AnimatorBool(HumanAnimation::IsStumbleHash));
    EXPECT_EQ(rig.animator->GetInteger(HumanAnimation::StumbleNumHash), 2);
    // While down, the backpack's container hangs on another parent; it must return to the carrying
    // one when the player gets up.
    EXPECT_EQ(Container().Parent(), player->backpackreRecordingParent.Get());

    // 0.32 s after the touch, and 0.38 s after the next Run, so the throw at 0.35 s lies between
    // the two checks.
    Run(0.32f);
    EXPECT_EQ(player->Backpack().size(), 3u) << "not yet thrown";
    Run(0.06f);
    EXPECT_TRUE(player->Backpack().empty()) << "thrown 0.35 s after the touch";
    EXPECT_EQ(Count(A) + Count(B), 0);
    EXPECT_EQ(Money(), 100) << "money stays";
    Run(0.2f);
    // The player looks along +z, so being pushed back means a negative z.
    EXPECT_NEAR(playerObject->transform.Position().z, -1.75f, 0.1f) << "pushed back along its forward";

    // Touched again while down: nothing new.
    customer.transform.SetPosition({5.0f, 0.0f, 0.0f});
    // Ends the first contact, so that the next one counts as a new touch and not as staying in the
    // old.
    Run(0.1f);
    customer.transform.SetPosition(playerObject->transform.Position());
    const float left = player->TimeoutStumble();
    Run(0.1f);
    // The timer must have kept counting down; a second knock-down would have set it back to 2.5 s.
    EXPECT_NEAR(player->TimeoutStumble(), left - 0.1f, 0.03f);
    EXPECT_NEAR(playerObject->transform.Position().z, -1.75f, 0.1f);
    customer.transform.SetPosition({5.0f, 0.0f, 0.0f});

    // The thrown linen lands 0.9 s after the throw, lies on the floor for a second, then goes.
    Run(1.2f);  // 1.98 s after the touch
    for (const auto& item : carried) {
        ASSERT_TRUE(item);
        EXPECT_NEAR(item->transform.Position().y, 0.0f, 1e-3f);
    }
    EXPECT_TRUE(player->IsDown());
    // Brings the clock to 2.38 s, after the linen goes but before the player gets up, which shows
    // that the two are timed separately.
    Run(0.4f);
    for (const auto& item : carried) EXPECT_FALSE(item) << "destroyed, not pooled";
    EXPECT_TRUE(player->IsDown());

    Run(0.16f);  // 2.5 s and a little
    EXPECT_FALSE(player->IsDown());
    EXPECT_TRUE(move->InputEnabled());
    EXPECT_FALSE(AnimatorBool(HumanAnimation::IsStumbleHash));
    // Grade 0 uses the Grade1 parent, as the names count from one; the grade-up test expects the
    // Grade2 parent at grade 1.
    EXPECT_EQ(Container().Parent(), player->backpackContainerGrade1Parent.Get());
    // The container is back under its parent but may still be on the way to its place, so it gets
    // a moment to arrive.
    Run(0.16f);
    EXPECT_NEAR(glm::length(Container().LocalPosition() - player->backpackContainerLocalPositionGrade1), 0.0f, 1e-4f);
}

TEST_F(PlayerInteractions, ThePushStopsAtAWallBehindThePlayer) {
    // A wall 1 m behind the player.
    auto& wall = Volume("Wall", nullptr, {0.0f, 0.0f, -1.1f}, {4.0f, 2.0f, 0.2f}, false);
    Volume("Customer", "Customer", {0.0f, 0.0f, 0.5f}, {0.6f, 1.6f, 0.6f});
    Run(1.0f);
    // The wall's front is at z = -1.0 and the capsule's radius is 0.35, so the player should stop
    // near -0.65. An unhindered push would end near -1.75.
    const float z = playerObject->transform.Position().z;
    EXPECT_GT(z, -1.0f + 0.3f) << "through the wall";
    EXPECT_LT(z, -0.3f) << "the push did move it";
    engine.GetScene().Destroy(wall);
}

TEST_F(PlayerInteractions, ThePushOnARaisedFloorStopsShortOfItsOpenEdge) {
    // A deck 1 m up whose back edge is 0.6 m behind the player.
    auto& deck = engine.GetScene().CreateGameObject("Deck");
    deck.transform.SetPosition({0.0f, 1.0f, 1.2f});
    engine::ColliderDef ground;
    ground.size = {4.0f, 0.2f, 3.6f};
    // Lowers the box by half its thickness so that the walking surface is exactly at the object's
    // height, y = 1. Along z it reaches from -0.6 to 3.0.
    ground.center = {0.0f, -0.1f, 0.0f};
    ground.isGround = true;
    deck.AddComponent<engine::Collider>(ground);
    Teleport({0.0f, 1.0f, 0.0f});
    // Lets the player settle, so the height check below proves that the deck carries it before the
    // push begins.
    Run(0.2f);
    ASSERT_NEAR(playerObject->transform.Position().y, 1.0f, 0.05f);
    Volume("Customer", "Customer", {0.0f, 1.0f, 0.5f}, {0.6f, 1.6f, 0.6f});
    Run(1.0f);
    ASSERT_TRUE(player->IsDown());
    EXPECT_NEAR(playerObject->transform.Position().y, 1.0f, 0.05f) << "still up on the deck";
    // The full push of about 1.75 would carry the player well over the edge at -0.6, so it has to
    // be cut short.
    EXPECT_GT(playerObject->transform.Position().z, -0.6f);
}

// Numbers below and above the usable variants: the touch must then change nothing, neither input
// nor backpack nor animator.
TEST_F(PlayerInteractions, APlayerWithoutAStumbleVariantNeverFalls) {
    for (int variant : {0, 5}) {
        SCOPED_TRACE(testing::Message() << "stumbleNum " << variant);
        player->stumbleNum = variant;
        Put({A});
        auto& customer = Volume("Customer", "Customer", {0.0f, 0.0f, 0.5f}, {0.6f, 1.6f, 0.6f});
        Run(1.0f);
        EXPECT_FALSE(player->IsDown());
        EXPECT_TRUE(move->InputEnabled());
        EXPECT_EQ(player->Backpack().size(), 1u);
        EXPECT_FALSE(AnimatorBool(HumanAnimation::IsStumbleHash));
        // Customer and item are removed between rounds, so the next round has a new touch and
        // again exactly one item.
        engine.GetScene().Destroy(customer);
        Run(Step);
        EmptyBackpack();
    }
}

// --- Grade-up areas

TEST_F(PlayerInteractions, AGradeUpAreaRaisesTheGradeOnceAndIsSavedAsUsed) {
    // The store is shared by the whole process, so its records are replaced here and do not depend
    // on earlier tests. An area finds its record through the index of its OnceOnlyObject.
    auto& records = game::PermanentStore::Instance().onceOnlys;
    records.assign(2, game::OnceOnlyState{});
    for (auto& r : records) r.isActive = true;
    auto makeArea = [&](int index, const Vector3& at) -> game::PlayerGradeUpArea& {
        std::string name = "Grade-up ";
        name += std::to_string(index);
        auto& go = Volume(name, "PlayerGradeUpArea", at, {2.0f, 1.0f, 2.0f});
        go.AddComponent<game::OnceOnlyObject>().index = index;
        auto& chest = engine.GetScene().CreateGameObject("Chest", &go.transform);
        auto& area = go.AddComponent<game::PlayerGradeUpArea>();
        area.TreasureChest = &chest;
        return area;
    };
    game::PlayerGradeUpArea& first = makeArea(0, {0.0f, 0.0f, 5.0f});
    // One frame with the player still outside lets the area start before it is entered.
    Run(Step);
    Teleport({0.0f, 0.0f, 5.0f});
    Run(0.1f);
    EXPECT_EQ(player->Grade(), 1);
    EXPECT_EQ(player->State().maxTotalStock, 12);
    // A record that is no longer active is what marks the area as used in the saved state.
    EXPECT_FALSE(records[0].isActive);
    EXPECT_FALSE(first.TreasureChest->ActiveSelf());
    // With the collider off, standing in the area or coming back to it cannot raise the grade a
    // second time.
    EXPECT_FALSE(first.gameObject.GetComponent<engine::Collider>()->IsEnabled());
    EXPECT_EQ(Container().Parent(), player->backpackContainerGrade2Parent.Get());

    // At the last grade an area has nothing to give: it stays for later.
    player->UpdatePlayerGrade(3);
    // Placed away from the player, who still stands at z = 5, so that it is entered by the
    // teleport below.
    game::PlayerGradeUpArea& second = makeArea(1, {0.0f, 0.0f, -5.0f});
    Run(Step);
    Teleport({0.0f, 0.0f, -5.0f});
    Run(0.1f);
    EXPECT_EQ(player->Grade(), 3);
    // The record must stay active, since marking it would use up the area without giving anything.
    EXPECT_TRUE(records[1].isActive);
    EXPECT_TRUE(second.TreasureChest->ActiveSelf());
}

// --- Every frame

TEST_F(PlayerInteractions, TheSaleSparkleRunsForAFifthOfASecondAfterTheLastSale) {
    engine::ParticleSystem& sparkle = *player->pickEffectMoney;
    player->OnSellItemToGoal(ItemType::Money);
    Run(0.1f);
    EXPECT_TRUE(sparkle.IsEmitting());
    player->OnSellItemToGoal(ItemType::Money);
    // Now 0.26 s after the first sale but 0.16 s after the second. If the first sale's time still
    // counted, the sparkle would be out.
    Run(0.16f);
    EXPECT_TRUE(sparkle.IsEmitting()) << "the second sale starts the 0.2 s again";
    Run(0.08f);
    EXPECT_FALSE(sparkle.IsEmitting());
    EXPECT_EQ(player->State().soldItems.at(0), 2);
}

// Measures one 0.02 s frame, then the settled facing, then the facing after a stop.
TEST_F(PlayerInteractions, ThePlayerTurnsTowardItsWalkAtTheSameRateWhateverTheFrameLength) {
    Drag({1.0f, 0.0f});  // screen right: +x
    const Vector3 before = playerObject->transform.Forward();
    ASSERT_NEAR(before.z, 1.0f, 1e-4f);
    engine.Frame(0.02f);
    // 1 − 0.8² of the quarter turn in one 0.02 s frame.
    const float turned = glm::degrees(std::acos(std::clamp(playerObject->transform.Forward().z, -1.0f, 1.0f)));
    // 0.64 of the quarter turn is left after the frame, so 0.36 of 90 is done: 32.4 degrees.
    EXPECT_NEAR(turned, 90.0f * (1.0f - 0.64f), 1.5f);
    EXPECT_GT(rig.animator->GetFloat(HumanAnimation::SpeedHash), 4.9f) << "a full drag walks at full speed";
    Run(0.5f);
    EXPECT_NEAR(playerObject->transform.Forward().x, 1.0f, 1e-3f);
    Release();
    // Speed must fall to zero without the facing following it, as a standing player has no
    // direction to turn to.
    Run(0.5f);
    EXPECT_NEAR(rig.animator->GetFloat(HumanAnimation::SpeedHash), 0.0f, 1e-4f);
    EXPECT_NEAR(playerObject->transform.Forward().x, 1.0f, 1e-3f) << "standing keeps the facing";
}

// Replaces the audio backend with a recording one for the length of a test, so that footsteps can
// be checked by the times of their play calls.
class PlayerFootsteps : public PlayerInteractions {
protected:
    void SetUp() override {
        // Has to be in place before the base SetUp builds the stage, since the sound sources are
        // made on whichever backend is current.
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // Taken before the move, because the unique pointer is empty afterwards.
        audio = backend.get();
        _previous = engine::AudioBackend::Use(std::move(backend));
        PlayerInteractions::SetUp();
    }
    void TearDown() override {
        PlayerInteractions::TearDown();
        // The manager's sources go before the backend they were made on.
        engine.GetScene().DestroyAll();
        // Puts the earlier backend back for the tests that follow; the recorder is given up here,
        // so audio must not be read after this.
        engine::AudioBackend::Use(std::move(_previous));
    }
    // Plays from `since` on (the music started with the stage before).
    std::vector<double> PlaysSince(double since) const {
        std::vector<double> out;
        for (const auto& c : audio->CallsOf(engine::RecordingAudioBackend::CallKind::Play))
            if (c.time >= since) out.push_back(c.time);
        return out;
    }
    // Does not own the backend; valid between SetUp and TearDown.
    engine::RecordingAudioBackend* audio = nullptr;

private:
    std::unique_ptr<engine::AudioBackend> _previous;
};

TEST_F(PlayerFootsteps, StartAFifteenthOfASecondAfterSpeedingUpAndRepeatEveryHalfSecondUntilItSlows) {
    Drag({0.0f, 1.0f});
    double started = -1.0;
    // Steps frame by frame to catch the moment the footfall begins, which serves as time zero for
    // the checks. The limit of 100 frames keeps the loop from running on if it never does.
    for (int i = 0; i < 100 && started < 0.0; ++i) {
        engine.Frame(Step);
        if (player->IsPlayingFootfall()) started = engine::Time::timeAsDouble();
    }
    ASSERT_GE(started, 0.0);
    // Steps are due at 0.15, 0.65 and 1.15 s, so 1.3 s covers three. With the 0.3 s after the
    // release the clock stands at 1.6 s, still short of a fourth at 1.65 s.
    Run(1.3f);
    Release();
    Run(0.3f);
    EXPECT_FALSE(player->IsPlayingFootfall());
    const std::vector<double> steps = PlaysSince(started);
    ASSERT_EQ(steps.size(), 3u);
    // The tolerance is one frame of 0.02 s and a little, because a step can sound only on a frame.
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i] - started, 0.15 + 0.5 * static_cast<double>(i), 0.021) << "step " << i;
    // Runs past 1.65 s and the time after it, so a repeat that was left running would be heard
    // here.
    Run(1.0f);
    EXPECT_EQ(PlaysSince(started).size(), 3u) << "none while standing";
}

}  // namespace
