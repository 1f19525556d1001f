// Assistants in the shop: loading at the linen shelf, choosing and reserving dirty beds, and serving them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/customers/BedService.h"
#include "game/customers/Customer.h"
#include "game/player/Collectable.h"
#include "game/player/Player.h"
#include "game/scene/ShopLevel.h"
#include "game/scene/ShopSceneBuilder.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"

namespace {

using namespace game;
using engine::Vector3;

// Exercises two shop assistants in a scene built from the real level data. Load edits that data,
// loads the scene, runs one frame and fills the fixture's pointers, so every test calls it before
// touching them. Some tests then advance time in sixtieths of a second and watch an assistant
// walk, load and search; others skip the walking and call Carry, ChangeDestination or
// OnTriggerStay directly. The link they keep checking is the reservation: SearchBedIndex on the
// assistant names a bed whose ComingAssistant points back. Tests about one assistant switch the
// other off, so that it cannot compete for beds.
constexpr float Step = 1.0f / 60.0f;
constexpr ItemType Linen = ItemType::FieldItem1;  // the one kind the first stage offers

// The shop with every room open from the start, so each bed starts dirty and no customer is on the way;
// `extraBeds` more rooms stand in a row across the middle of the floor.
class AssistantTest : public ::testing::Test {
protected:
    // Builds the scene through the level parser rather than by hand. A failed ASSERT in here ends
    // only Load, not the test that called it.
    void Load(int extraBeds = 0, bool allOpen = true) {
        nlohmann::json level = nlohmann::json::parse(engine::Resources::LoadText(ShopLevel::ResourcePath).text);
        if (allOpen)
            for (auto& area : level["areas"]) area["moneyNum"] = 0;
        for (int i = 0; i < extraBeds; ++i) {
            // Four extra rooms stand at x 1.5, 4.5, 7.5 and 10.5; being 2.6 wide, they leave 0.4
            // between neighbours.
            const float x = 1.5f + 3.0f * static_cast<float>(i);
            level["areas"].push_back({{"name", "Extra " + std::to_string(i)},
                                      {"position", {x, 0.0f, 5.0f}},
                                      {"size", {2.6f, 3.0f}},
                                      {"contributionPoint", {x, 0.0f, 3.0f}},
                                      {"moneyNum", 0},
                                      {"targetPlayerGrade", 0},
                                      {"nextAreas", nlohmann::json::array()},
                                      {"bed", {{"position", {x, 0.0f, 5.0f}}, {"yaw", 0}}}});
        }
        const ShopLevel parsed = ShopLevel::Parse(level.dump(), "assistant test level");
        // The builder captures its own copy of the level, since the registration outlives this
        // function's locals.
        engine.Scenes().Register("AssistantShop", [parsed](engine::Scene& scene) { BuildShopScene(scene, parsed); });
        ASSERT_TRUE(engine.Scenes().LoadNow("AssistantShop"));
        engine.Frame(Step);
        game = engine.GetScene().FindWithTag("GameController")->GetComponent<Game>();
        player = engine.GetScene().FindWithTag("Player")->GetComponent<Player>();
        ASSERT_EQ(game->assistants.size(), 2u);
        first = game->assistants[0].Get();
        second = game->assistants[1].Get();
        // All beds ask for what Carry hands out, so a bed is refused for its kind only where a
        // test changes this.
        for (const auto& bed : game->BedList()) bed->TargetItemType = Linen;
    }
    // Rounds to whole frames: a quotient just under 9 for 0.15 seconds must still give 9 frames,
    // where truncation would drop one.
    void Run(float seconds) { engine.Run(static_cast<int>(std::lround(seconds / Step)), Step); }
    std::vector<Bed*> Beds() const {
        std::vector<Bed*> out;
        for (const auto& bed : game->BedList()) out.push_back(bed.Get());
        return out;
    }
    // Finds the collider to pass to OnTriggerStay, skipping solid ones. It returns a reference, so
    // having no trigger is reported by throwing.
    static engine::Collider& TriggerOf(engine::Component& c) {
        for (engine::Collider* collider : c.gameObject.GetComponents<engine::Collider>())
            if (collider->isTrigger) return *collider;
        throw std::logic_error("no trigger");
    }
    // Counts only active children of the pool, because pooled customers that are switched off are
    // not on their way to anyone.
    std::vector<Customer*> CustomersOf(const Bed& bed) const {
        std::vector<Customer*> out;
        for (engine::Transform* child : game->CustomerPool()->Children())
            if (child->gameObject.ActiveSelf())
                if (auto* c = child->gameObject.GetComponent<Customer>(); c && c->TargetBed() == &bed) out.push_back(c);
        return out;
    }
    // Carrying `count` linen without going to the shelf.
    static void Carry(Assistant& a, int count) {
        // No source object is given, yet each call adds a real item to the stack; the serving test
        // reads one back from the backpack.
        for (int i = 0; i < count; ++i) a.PutItem(Linen, nullptr);
    }

    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    // These four are borrowed from the loaded scene and stay null until Load fills them.
    Game* game = nullptr;
    Player* player = nullptr;
    Assistant* first = nullptr;
    Assistant* second = nullptr;
};

TEST_F(AssistantTest, StartsEmptyHandedWhateverTheRecordSaysAndTakesItsCapacityAndSpeed) {
    Load();
    for (Assistant* a : {first, second}) {
        const AssistantState& state =
            PermanentStore::Instance().assistants->at(static_cast<std::size_t>(a->AssistantIndex));
        ASSERT_TRUE(state.stock.has_value());
        // An empty stock is four zero counts, not an empty list.
        EXPECT_EQ(state.stock->fieldItems, std::vector<int>(4, 0));
        EXPECT_EQ(state.maxTotalStock, a->maxStackItemNum);
        EXPECT_EQ(a->agent->Speed(), a->speed);
        EXPECT_EQ(a->backpackContainer->transform.Parent(), &a->animation->transform) << "the stack rides the model";
    }
    EXPECT_FALSE(first->agent->HasDestination()) << "it starts one second after it becomes active";
    // Load has already run one frame, so these sixty end just past the one second start delay.
    Run(1.0f);
    EXPECT_TRUE(first->agent->HasDestination());
}

// Loading at the shelf: the cool time, the batches, and when the assistant leaves.
struct LoadCase {
    int capacity, putCount;
    // Running totals, not the size of each pickup. The number of entries also tells the test how
    // many pickups to wait for.
    std::vector<int> carriedAfterEachPickup;
};

class AssistantLoading : public AssistantTest, public ::testing::WithParamInterface<LoadCase> {};

// The assistant walks to the shelf by itself, and the test notes when it enters and when its load
// changes. Pickups must come one cool time apart, the first counted from entry, and the last must
// leave it with a bed reserved.
TEST_P(AssistantLoading, LoadsOneBatchPerSecondInsideTheShelfAndLeavesWhenNoWholeBatchFits) {
    const LoadCase& c = GetParam();
    Load();
    second->gameObject.SetActive(false);
    first->maxStackItemNum = c.capacity;
    // Called after the capacity is changed; the stock test uses the same order and then finds the
    // new limit in force.
    first->GradeUp();
    auto* shelf = first->itemServerTransform->GetComponent<Collectable>();
    ASSERT_NE(shelf, nullptr);
    shelf->putCount = c.putCount;

    float entered = -1.0f, last = -1.0f;
    std::vector<int> carried;
    std::vector<float> gaps;
    // Twelve seconds is only a ceiling for the walk and the loading; the loop ends as soon as the
    // expected pickups are seen.
    for (float t = 0.0f; t < 12.0f && carried.size() < c.carriedAfterEachPickup.size(); t += Step) {
        const int before = first->TotalFieldItems();
        engine.Frame(Step);
        // The cool time counts up from entry, so subtracting it from the end of the frame gives
        // the entry time. A reading of 1/60 after the frame that began at t = 2 puts entry at 2.
        if (entered < 0.0f && first->ItemCoolTime() > 0.0f) entered = t + Step - first->ItemCoolTime();
        if (first->TotalFieldItems() != before) {
            carried.push_back(first->TotalFieldItems());
            // The first gap runs from entry and later ones from the previous pickup: entry at 2
            // with pickups at 3 and 4 gives gaps of 1 and 1.
            gaps.push_back(t + Step - (last < 0.0f ? entered : last));
            last = t + Step;
        }
    }
    ASSERT_GE(entered, 0.0f) << "it reached the shelf";
    EXPECT_EQ(carried, c.carriedAfterEachPickup);
    // The margin of 0.05 is three frames.
    for (float gap : gaps) EXPECT_NEAR(gap, Assistant::ITEM_COOL_TIME, 0.05f);
    Run(0.1f);
    EXPECT_EQ(first->TotalFieldItems(), c.carriedAfterEachPickup.back()) << "no more after it is done";
    EXPECT_FALSE(first->agent->IsStopped()) << "on its way";
    // Fatal on failure, because the index is used on the bed list next.
    ASSERT_GE(first->SearchBedIndex(), 0);
    Bed& bed = *game->BedList()[static_cast<std::size_t>(first->SearchBedIndex())];
    EXPECT_EQ(bed.ComingAssistant.Get(), first);
    EXPECT_EQ(first->DestinationPosition(), bed.Position());
    EXPECT_EQ(first->Backpack().size(), static_cast<std::size_t>(c.carriedAfterEachPickup.back()));
}

// The first case fills up exactly: capacity 2 in batches of 1 takes two pickups, which also tests
// the gap between them.
INSTANTIATE_TEST_SUITE_P(Batches, AssistantLoading,
                         ::testing::Values(LoadCase{2, 1, {1, 2}},
                                           // One batch, then room for only one more: it leaves with two.
                                           LoadCase{3, 2, {2}},
                                           // Less than a batch: what fits, or it would never carry any.
                                           LoadCase{1, 2, {1}}));

TEST_F(AssistantTest, LeavingTheShelfBeforeTheSecondIsUpStartsTheWaitAgain) {
    Load();
    second->gameObject.SetActive(false);
    // Waits up to ten seconds for the assistant to be partway through its cool time, past 0.6 but
    // not yet served.
    for (int f = 0; f < 600 && first->ItemCoolTime() < 0.6f; ++f) engine.Frame(Step);
    ASSERT_GE(first->ItemCoolTime(), 0.6f);
    const Vector3 shelf = first->transform.Position();
    // Moves it out of the shelf's trigger in one jump; the three frames after it let the exit take
    // effect.
    first->agent->Warp(shelf + Vector3{0.0f, 0.0f, 2.5f});
    engine.Run(3, Step);
    EXPECT_EQ(first->ItemCoolTime(), 0.0f);
    EXPECT_EQ(first->TotalFieldItems(), 0);
    // Sent back, it waits a full second from its return.
    first->ChangeDestination();
    float back = -1.0f;
    for (float t = 0.0f; t < 6.0f && first->TotalFieldItems() == 0; t += Step) {
        engine.Frame(Step);
        // Measures from the return, as in the loading test. If the old 0.6 had been kept, the item
        // would come about 0.4 seconds after the return and miss the expected full second.
        if (back < 0.0f && first->ItemCoolTime() > 0.0f) back = t + Step - first->ItemCoolTime();
        if (first->TotalFieldItems() == 1) {
            EXPECT_NEAR(t + Step - back, Assistant::ITEM_COOL_TIME, 0.05f);
        }
    }
    EXPECT_EQ(first->TotalFieldItems(), 1);
}

// No frame runs after Load, so the assistant stays where it is and the distances sorted here hold
// for all draws.
TEST_F(AssistantTest, PicksAtRandomAmongTheNearestCandidatesOnly) {
    Load(4);
    second->gameObject.SetActive(false);
    std::vector<Bed*> beds = Beds();
    ASSERT_EQ(beds.size(), 10u);
    Carry(*first, 2);
    const Vector3 here = first->transform.Position();
    auto byDistance = [&here](std::vector<Bed*> list) {
        std::sort(list.begin(), list.end(), [&here](const Bed* a, const Bed* b) {
            return glm::distance(a->Position(), here) < glm::distance(b->Position(), here);
        });
        return list;
    };
    struct Case {
        int dirty;
        // How many beds may be drawn: at most the eight nearest dirty ones, or all of them when
        // there are fewer.
        std::size_t pool;
    };
    for (const Case c : {Case{10, 8}, Case{3, 3}}) {
        SCOPED_TRACE(std::to_string(c.dirty) + " dirty beds");
        // The farthest beds are the dirty ones, so "the nearest of all beds" would be wrong too.
        std::vector<Bed*> sorted = byDistance(beds);
        // Cleans the nearest beds and leaves the last `dirty` ones dirty: with 3 of 10, indices 0
        // to 6 are cleaned and 7 to 9 stay. Reservations left by the previous case are dropped
        // first.
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            sorted[i]->ComingAssistant = nullptr;
            if (i < sorted.size() - static_cast<std::size_t>(c.dirty))
                sorted[i]->Initialization();
            else if (sorted[i]->IsBlank())
                sorted[i]->Dirty();
            // Set after the bed's state has changed, so that it holds whatever those calls do to
            // it.
            sorted[i]->TargetItemType = Linen;
        }
        std::vector<Bed*> dirty;
        for (Bed* b : sorted)
            if (!b->IsBlank()) dirty.push_back(b);
        ASSERT_EQ(dirty.size(), static_cast<std::size_t>(c.dirty));
        std::set<int> nearest, picked;
        // `dirty` kept the order of `sorted`, so its first entries are the nearest.
        for (std::size_t i = 0; i < c.pool; ++i) nearest.insert(dirty[i]->Index);
        // Enough draws to see every candidate: with eight even chances, one given bed is missed
        // 200 times in a row with probability (7/8)^200, a few in a trillion.
        for (int draw = 0; draw < 200; ++draw) {
            first->ChangeDestination();
            picked.insert(first->SearchBedIndex());
            int reserved = 0;
            // Looks at all beds, not just the chosen one, so a reservation left over from the
            // previous draw would show up as a second.
            for (Bed* b : beds) reserved += b->ComingAssistant.Get() == first ? 1 : 0;
            EXPECT_EQ(reserved, 1) << "one reservation at a time";
        }
        EXPECT_EQ(picked, nearest) << "every one of the nearest is drawn sometimes, nothing else ever";
    }
}

TEST_F(AssistantTest, TwoAssistantsNeverReserveTheSameBed) {
    Load();
    std::vector<Bed*> beds = Beds();
    // Leaves one bed to compete for; beds that are switched off are not candidates.
    for (std::size_t i = 1; i < beds.size(); ++i) beds[i]->gameObject.SetActive(false);
    Bed& only = *beds[0];
    ASSERT_FALSE(only.IsBlank());
    Carry(*first, 1);
    Carry(*second, 1);
    first->ChangeDestination();
    EXPECT_EQ(only.ComingAssistant.Get(), first);
    // The order of the calls decides who gets the bed. No frame runs between them, so the first
    // assistant cannot have served it yet.
    second->ChangeDestination();
    EXPECT_EQ(only.ComingAssistant.Get(), first) << "reserved beds are no candidates";
    EXPECT_EQ(second->DestinationPosition(), second->transform.Position()) << "nothing for it: it waits";
    // With a second bed, it takes that one.
    beds[1]->gameObject.SetActive(true);
    second->ChangeDestination();
    EXPECT_EQ(beds[1]->ComingAssistant.Get(), second);
    EXPECT_EQ(only.ComingAssistant.Get(), first);
}

TEST_F(AssistantTest, WithNoBedToServeItStopsAMomentLaterAndSearchesAgainAfterThreeSeconds) {
    Load();
    second->gameObject.SetActive(false);
    Run(1.0f);  // its first walk, toward the shelf
    for (Bed* b : Beds()) b->Initialization();
    Carry(*first, 1);
    first->ChangeDestination();
    // The stop is delayed: not yet right after the search, but within the next nine frames.
    EXPECT_FALSE(first->agent->IsStopped());
    Run(0.15f);
    EXPECT_TRUE(first->agent->IsStopped());
    Bed& bed = *Beds()[2];
    // A bed turning dirty does not wake the assistant; only its own timer does. The checks fall at
    // 2.65 and 3.15 seconds after the failed search, on either side of three.
    bed.Dirty();
    bed.TargetItemType = Linen;
    Run(2.5f);
    EXPECT_FALSE(bed.ComingAssistant) << "it only looks again after three seconds";
    Run(0.5f);
    EXPECT_EQ(bed.ComingAssistant.Get(), first);
    EXPECT_FALSE(first->agent->IsStopped());
}

// The beds are all dirty here, so only the kind can rule them out. Changing bed 3 alone must then
// make it the one choice.
TEST_F(AssistantTest, ABedWantingAKindItDoesNotCarryIsNoCandidate) {
    Load();
    second->gameObject.SetActive(false);
    std::vector<Bed*> beds = Beds();
    for (Bed* b : beds) b->TargetItemType = ItemType::FieldItem2;
    Carry(*first, 1);
    first->ChangeDestination();
    for (Bed* b : beds) EXPECT_FALSE(b->ComingAssistant) << "it would wait there for good";
    beds[3]->TargetItemType = Linen;
    first->ChangeDestination();
    EXPECT_EQ(beds[3]->ComingAssistant.Get(), first);
}

TEST_F(AssistantTest, ABedItWasHeadingForCleanedByThePlayerSendsItElsewhereAtOnce) {
    Load();
    second->gameObject.SetActive(false);
    std::vector<Bed*> beds = Beds();
    // Only beds 0 and 1 stay in play: one to be reserved and one to fall back on.
    for (std::size_t i = 2; i < beds.size(); ++i) beds[i]->Initialization();
    struct Case {
        int carried;
        bool toOtherBed;
    };
    for (const Case c : {Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.carried);
        // The first case leaves its reserved bed clean, so both are made dirty again for the
        // second.
        for (Bed* b : {beds[0], beds[1]})
            if (b->IsBlank()) b->Dirty();
        for (Bed* b : beds) b->TargetItemType = Linen;
        Carry(*first, 1);
        first->ChangeDestination();
        Bed& reserved = *beds[static_cast<std::size_t>(first->SearchBedIndex())];
        // Which of the two gets reserved is drawn at random, so the other is worked out from the
        // result.
        Bed& other = &reserved == beds[0] ? *beds[1] : *beds[0];
        // The linen was needed to get the reservation. Taking it away now means the assistant
        // could not serve the other bed either, so it must head for the shelf.
        if (c.carried == 0) first->PopItem(Linen);
        player->PutItem(Linen, nullptr);
        // The player cleans the reserved bed. The checks follow without a frame, so the assistant
        // has to be redirected within this call.
        ASSERT_TRUE(BedService::HandOver(*player, reserved));
        if (c.toOtherBed) {
            EXPECT_EQ(other.ComingAssistant.Get(), first);
            EXPECT_EQ(first->DestinationPosition(), other.Position());
        } else {
            EXPECT_EQ(first->DestinationPosition(), first->itemServerTransform->transform.Position());
            EXPECT_FALSE(other.ComingAssistant);
        }
        EXPECT_FALSE(reserved.ComingAssistant);
        while (first->TotalFieldItems() > 0) first->PopItem(Linen);
    }
}

// Serving through the bed's trigger: the item leaves the stack, the bed is clean, and a customer is sent
// unless the bed is a VIP's, whose VIP is already on the way.
TEST_F(AssistantTest, ServingABedSendsACustomerUnlessItsVipIsAlreadyComing) {
    Load();
    second->gameObject.SetActive(false);
    first->gameObject.SetActive(false);  // kept from the shelf: it is handed what it serves with
    for (const bool vip : {false, true}) {
        SCOPED_TRACE(vip ? "VIP bed" : "plain bed");
        Bed& bed = *Beds()[vip ? 1 : 0];
        if (vip) bed.VipTutorial();
        // Gives a VIP time to be sent, so that the VIP bed starts with one customer on the way and
        // the plain bed with none.
        Run(1.5f);
        const std::size_t coming = CustomersOf(bed).size();
        EXPECT_EQ(coming, vip ? 1u : 0u);
        Carry(*first, 1);
        // Taken before serving, because the backpack entry is gone afterwards.
        Collectable* item = first->Backpack().back().item.Get();
        // Called by hand, so serving does not depend on walking or physics, and works while the
        // assistant is switched off.
        first->OnTriggerStay(TriggerOf(bed));
        EXPECT_TRUE(bed.IsBlank());
        EXPECT_EQ(first->TotalFieldItems(), 0);
        EXPECT_TRUE(first->Backpack().empty());
        EXPECT_FALSE(item->gameObject.ActiveSelf());
        // The item is switched off and handed to the pool rather than destroyed, which is why the
        // pointer can still be read.
        EXPECT_EQ(item->transform.Parent(), game->CollectableItemPool());
        Run(1.5f);
        const std::vector<Customer*> customers = CustomersOf(bed);
        // One customer in both cases: the plain bed went from none to one, while the VIP bed kept
        // its one and got no second.
        ASSERT_EQ(customers.size(), 1u);
        EXPECT_EQ(customers[0]->IsVip(), vip);
    }
}

TEST_F(AssistantTest, ABedAlreadyCleanOrOfAnotherKindIsNotServed) {
    Load();
    second->gameObject.SetActive(false);
    Bed& bed = *Beds()[0];
    Carry(*first, 1);
    bed.TargetItemType = ItemType::FieldItem3;
    first->OnTriggerStay(TriggerOf(bed));
    EXPECT_FALSE(bed.IsBlank());
    // The kind is put right before the bed is cleaned, so each of the two refusals has a single
    // cause.
    bed.TargetItemType = Linen;
    bed.Initialization();
    first->OnTriggerStay(TriggerOf(bed));
    EXPECT_EQ(first->TotalFieldItems(), 1);
}

TEST_F(AssistantTest, StockOperationsFollowTheCarriersRules) {
    Load();
    second->gameObject.SetActive(false);
    first->maxStackItemNum = 3;
    first->GradeUp();
    EXPECT_TRUE(first->CanPutItem(ItemType::FieldItem2, 3));
    EXPECT_FALSE(first->CanPutItem(ItemType::FieldItem2, 4));
    // Two of three places are now taken: one more of any kind fits, but two would make four.
    Carry(*first, 2);
    EXPECT_TRUE(first->CanPutItem(ItemType::FieldItem4, 1)) << "the kind is not looked at";
    EXPECT_FALSE(first->CanPutItem(ItemType::Money, 2)) << "nor is money kept apart";
    EXPECT_TRUE(first->CanPopItem(Linen, 2));
    EXPECT_FALSE(first->CanPopItem(Linen, 3));
    EXPECT_FALSE(first->CanPopItem(ItemType::FieldItem2, 1));
    // None is refused even for an amount of zero, while money passes at zero and fails at one.
    EXPECT_FALSE(first->CanPopItem(ItemType::None, 0));
    EXPECT_TRUE(first->CanPopItem(ItemType::Money, 0));
    EXPECT_FALSE(first->CanPopItem(ItemType::Money, 1));
    EXPECT_THROW(first->PutItem(ItemType::None, nullptr), std::out_of_range);
    // The stack stands in the player's columns and closes up when an item leaves from the middle.
    first->PutItem(ItemType::FieldItem2, nullptr);
    // Two linen and the new item; the refused None added nothing.
    ASSERT_EQ(first->Backpack().size(), 3u);
    // The stack is linen, linen, FieldItem2. Popping a linen must bring the last item down from
    // index 2 to 1, into exactly the place noted here.
    const Vector3 middle = first->Backpack()[1].item->transform.LocalPosition();
    first->PopItem(Linen);
    ASSERT_EQ(first->Backpack().size(), 2u);
    EXPECT_EQ(first->Backpack()[1].itemType, ItemType::FieldItem2);
    EXPECT_EQ(first->Backpack()[1].item->transform.LocalPosition(), middle);
}

TEST_F(AssistantTest, ARoomOpenedDuringPlayTakesItsBedOutOfTheWalkableFloor) {
    // Rooms keep their prices here, so the one under test starts closed.
    Load(0, false);
    engine::NavMeshSurface* surface = engine::NavMeshSurface::Find();
    ASSERT_NE(surface, nullptr);
    OpenConditionController& room = *game->openConditions[1];
    ASSERT_FALSE(room.IsOpen());
    const Vector3 bedAt = room.Bed->transform.Position();
    Vector3 hit{0.0f};
    engine.Frame(Step);
    ASSERT_TRUE(surface->IsBaked());
    // The small radius matters: a wide search would find floor beside the bed and succeed even
    // when the spot itself is blocked.
    EXPECT_TRUE(surface->SamplePosition(bedAt, 0.05f, hit)) << "a closed room's bed is not there yet";
    // Opens the room directly, by setting the top grade and then calling the handler for it, with
    // no contributions paid.
    room.SetGrade(room.MaxGrade());
    room.OnGradeUp(room.MaxGrade());
    engine.Frame(Step);
    // Checked first, so that the failed sample below means a blocked spot and not a missing mesh.
    EXPECT_TRUE(surface->IsBaked());
    EXPECT_FALSE(surface->SamplePosition(bedAt, 0.05f, hit)) << "the open room's bed stands in the way";
}

}  // namespace
