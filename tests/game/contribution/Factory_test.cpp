// The factory controller's rules, driven through the abstract factory by a test factory with two source
// kinds: admission with the cool time and in-flight counts, credit on arrival, processing admission, the
// "full" sign, the count balloons, the receivers and the mill model's clip.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/contribution/BaseFactory.h"
#include "game/contribution/FactoryController.h"
#include "game/contribution/FactorySourceReceiver.h"
#include "game/contribution/MillModel.h"
#include "game/player/Collectable.h"
#include "game/player/ItemCountBalloon.h"
#include "game/player/ItemCountRow.h"
#include "game/stage/SmoothScaler.h"
#include "tests/support/FreshGameState.h"

namespace {

using game::ItemType;

// Adds nothing to the base; it gives the test factory a record it can hold by value.
class TestFactoryState : public game::BaseFactoryState {};

// Arrivals and processing motions wait until the test lets them finish.
class TestFactory : public game::BaseFactory {
public:
    // Tests write to this record directly to set up a situation, and read it to see what the
    // controller credited.
    TestFactoryState record;
    game::Stock limits;
    float coolTime = 0.0f;
    // Completion callbacks of items on their way. Nothing is credited until ArriveAll runs them.
    std::vector<std::function<void()>> arrivals;
    std::vector<std::function<void()>> motions;
    // The items the controller admitted, in order. A refused item never gets here, so the size
    // tells whether AddSource went through.
    std::vector<game::Collectable*> taken;

    std::vector<Requirements> RequiredContributions() const override { return {{}, {}}; }
    std::vector<Step> GradeUpTargets() const override {
        return {{game::GradeUpTarget::None, 0}, {game::GradeUpTarget::SelfGrade, 1}};
    }
    void OnGradeUp(int) override {}
    bool IsContributable() const override { return !IsMaxGrade(); }
    // Counts and limits are matched to a kind by its position in this list: FieldItem3 is entry 1
    // of the sources. Leaving out FieldItem2 shows up any code that uses the item number as the
    // index.
    std::vector<ItemType> SourceItemTypes() const override { return {ItemType::FieldItem1, ItemType::FieldItem3}; }
    // The cast hands out a writable record from a const method, which is valid because the factory
    // object itself is not const.
    game::BaseFactoryState* State() const override { return const_cast<TestFactoryState*>(&record); }
    game::Stock MaxStock() const override { return limits; }
    float ProcessingCoolTime() const override { return coolTime; }
    // Keeps the callback instead of running it, which holds the item in the state between admitted
    // and credited for as long as a test needs.
    void AddToSources(game::Collectable& source, std::function<void()> onComplete, bool skipMotion) override {
        EXPECT_FALSE(skipMotion);
        taken.push_back(&source);
        arrivals.push_back(std::move(onComplete));
    }
    void PlayMotionSourcesToDistribution(std::function<void()> onComplete) override {
        motions.push_back(std::move(onComplete));
    }
    game::Collectable* FindLastDistributionIfExists() override { return nullptr; }
    void ReleaseDistribution(game::Collectable&) override {}

    void ArriveAll() {
        // The list is moved out before the callbacks run, so one that adds a new arrival cannot
        // disturb the loop; the newcomer waits for the next call.
        auto pending = std::move(arrivals);
        arrivals.clear();
        for (auto& f : pending) f();
    }
    void FinishMotions() {
        // Taken out first for the same reason as the arrivals: a callback may start the next
        // motion.
        auto pending = std::move(motions);
        motions.clear();
        for (auto& f : pending) f();
    }
};

class FactoryTest : public ::testing::Test {
protected:
    // All fields are set before the first frame. The limits are 5 of each source, 1 in processing
    // and 3 products, and tests change them where they need others.
    FactoryTest() {
        engine::GameObject& go = engine.GetScene().CreateGameObject("factory");
        factory = &go.AddComponent<TestFactory>();
        factory->record.isActive = true;
        factory->record.grade = 1;
        factory->record.maxGrade = 1;
        factory->record.stock.sources = {0, 0};
        factory->limits.sources = {5, 5};
        factory->limits.processing = 1;
        factory->limits.distributions = 3;
        full = &engine.GetScene().CreateGameObject("full");
        controller = &go.AddComponent<game::FactoryController>();
        controller->factory = factory;
        controller->distributionIsFullUI = full;
        // Three balloons for two source kinds, so that one is left over and has to be hidden.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& b = engine.GetScene().CreateGameObject("balloon " + std::to_string(i));
            b.AddComponent<game::SmoothScaler>();
            auto& balloon = b.AddComponent<game::ItemCountBalloon>();
            engine::GameObject& row = engine.GetScene().CreateGameObject("row", &b.transform);
            balloon.itemCountRow = &row.AddComponent<game::ItemCountRow>();
            controller->sourceCountBalloons.emplace_back(&balloon);
        }
    }
    // A bare item that belongs to the scene. It is in nobody's stock, so only the controller's own
    // rules decide whether it is taken.
    game::Collectable& Item(ItemType kind) {
        auto& c = engine.GetScene().CreateGameObject("item").AddComponent<game::Collectable>();
        c.itemType = kind;
        return c;
    }
    void Frames(int n) { engine.Run(n, 1.0f / 60.0f); }
    // Past the receive cool time.
    void Wait() { Frames(4); }

    // Declared before the engine, so it is built first and destroyed last; the scene is torn down
    // while the fresh game state still exists.
    testing_support::FreshGameState state;
    engine::Engine engine;
    // These three point to objects in the engine's scene and own nothing.
    TestFactory* factory = nullptr;
    game::FactoryController* controller = nullptr;
    engine::GameObject* full = nullptr;
};

TEST_F(FactoryTest, SourcesOnTheirWayCountAgainstTheLimitAndAreCreditedOnlyOnArrival) {
    // With 3 held and a limit of 5, the two items admitted below fill the last places while still
    // on their way.
    factory->record.stock.sources = {3, 0};
    engine.Frame(1.0f / 60.0f);
    // Each round waits out the cool time, or the second item would be refused for that and not for
    // lack of room.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(controller->CanAddSource(ItemType::FieldItem1, 1));
        controller->AddSource(Item(ItemType::FieldItem1));
        Wait();
    }
    EXPECT_EQ(controller->ReceivingCount(), 2);
    EXPECT_EQ(factory->record.stock.sources[0], 3);  // not before they arrive
    EXPECT_FALSE(controller->CanAddSource(ItemType::FieldItem1, 1));
    // The in-flight count is one for the whole factory: it holds back the other kind too.
    EXPECT_TRUE(controller->CanAddSource(ItemType::FieldItem3, 3));
    // None held, 2 on their way and 4 more make 6, over the limit of 5; with 3 more it is exactly
    // 5 and fits.
    EXPECT_FALSE(controller->CanAddSource(ItemType::FieldItem3, 4));
    factory->ArriveAll();
    EXPECT_EQ(controller->ReceivingCount(), 0);
    EXPECT_EQ(factory->record.stock.sources[0], 5);
    EXPECT_FALSE(controller->CanAddSource(ItemType::FieldItem1, 1));  // now held, still full
    // AddSource repeats the admission check itself: the item is ignored and the number taken stays
    // at 2, even though the caller did not ask first.
    controller->AddSource(Item(ItemType::FieldItem1));
    EXPECT_EQ(factory->taken.size(), 2u);
}

TEST_F(FactoryTest, ASecondSourceWithinTheCoolTimeIsRefusedWhateverItsKind) {
    engine.Frame(1.0f / 60.0f);
    controller->AddSource(Item(ItemType::FieldItem1));
    // Comes in the same frame as the first and has room in its own count, so only the shared cool
    // time can refuse it.
    controller->AddSource(Item(ItemType::FieldItem3));
    EXPECT_EQ(factory->taken.size(), 1u);
    Frames(2);  // 0.033 s
    EXPECT_FALSE(controller->CanAddSource(ItemType::FieldItem3, 1));
    Frames(2);  // 0.067 s
    controller->AddSource(Item(ItemType::FieldItem3));
    EXPECT_EQ(factory->taken.size(), 2u);
}

TEST_F(FactoryTest, UnknownKindsAndAnInactiveFactoryAreRefusedAndAnInactiveOneStartsNothing) {
    engine.Frame(1.0f / 60.0f);
    // FieldItem2 lies between the two accepted kinds, so a check on a range of item numbers would
    // wrongly let it in.
    for (ItemType kind : {ItemType::FieldItem2, ItemType::Money, ItemType::None}) {
        EXPECT_FALSE(controller->CanAddSource(kind, 1));
        controller->AddSource(Item(kind));
    }
    EXPECT_TRUE(factory->taken.empty());
    factory->record.isActive = false;
    factory->record.stock.sources = {2, 2};
    EXPECT_FALSE(controller->CanAddSource(ItemType::FieldItem1, 1));
    controller->AddSource(Item(ItemType::FieldItem1));
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());
    // Called although the check above said no: the move has to guard itself and leave the stock
    // alone.
    controller->MoveSourceToDistribution();
    EXPECT_EQ(factory->record.stock.processing, 0);
    EXPECT_TRUE(factory->taken.empty());
    // Its displays keep going.
    factory->record.stock.distributions = 3;
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(full->ActiveSelf());
}

TEST_F(FactoryTest, ProcessingNeedsOneOfEveryKindAndTakesOneOfEach) {
    factory->record.stock.sources = {1, 0};
    // One of the first kind and none of the second is not enough.
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());
    controller->MoveSourceToDistribution();
    EXPECT_TRUE(factory->motions.empty());
    engine.Frame(1.0f / 60.0f);
    controller->AddSource(Item(ItemType::FieldItem3));
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());  // on its way is not there yet
    factory->ArriveAll();
    ASSERT_TRUE(controller->CanMoveSourceToDistribution());
    controller->MoveSourceToDistribution();
    // Starting takes the sources at once and counts them as one unit in processing. Only the end
    // of the motion turns that unit into a product.
    EXPECT_EQ(factory->record.stock.sources, (std::vector<int>{0, 0}));
    EXPECT_EQ(factory->record.stock.processing, 1);
    ASSERT_EQ(factory->motions.size(), 1u);
    factory->FinishMotions();
    EXPECT_EQ(factory->record.stock.processing, 0);
    EXPECT_EQ(factory->record.stock.distributions, 1);
}

TEST_F(FactoryTest, ProcessingRespectsItsCoolTimeAndBothLimits) {
    factory->record.stock.sources = {5, 5};
    factory->limits.processing = 2;
    factory->coolTime = 0.5f;
    // The first move starts the cool time. The 32 frames further down are 0.53 s, just past the
    // 0.5 s set here.
    controller->MoveSourceToDistribution();
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());  // cooling down
    Frames(32);
    EXPECT_TRUE(controller->CanMoveSourceToDistribution());
    controller->MoveSourceToDistribution();
    EXPECT_EQ(factory->record.stock.processing, 2);
    Frames(32);
    // With no products yet, 2 in processing are still within the limit of 3 products, so it is the
    // processing limit that refuses here.
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());  // two in processing: the most at once
    factory->FinishMotions();
    // Both units are products now: processing is free again, and 2 of the 3 product places are
    // taken.
    EXPECT_TRUE(controller->CanMoveSourceToDistribution());

    // 1 in processing and 2 waiting fill a limit of 3: nothing starts, and the sign waits for 3 waiting.
    factory->record.stock = {{5, 5}, 1, 2};
    factory->limits.processing = 5;
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());
    EXPECT_FALSE(full->ActiveSelf());
    // The sign looks at finished products alone, so it appears at 3 waiting and goes again at 2.
    factory->record.stock = {{5, 5}, 0, 3};
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(full->ActiveSelf());
    factory->record.stock.distributions = 2;
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(full->ActiveSelf());
}

TEST_F(FactoryTest, WithNoRoomForProductsTheFullSignStaysHidden) {
    factory->limits.distributions = 0;
    // Switched on by hand first, so the check proves that the controller hides the sign and does
    // not merely leave it alone.
    full->SetActive(true);
    // With a limit of 0 a plain "waiting is at least the limit" would hold even for 0 waiting, so
    // this limit has to be treated apart.
    for (int waiting : {0, 3, 100}) {
        factory->record.stock.distributions = waiting;
        engine.Frame(1.0f / 60.0f);
        EXPECT_FALSE(full->ActiveSelf()) << waiting;
    }
    factory->record.stock = {{1, 1}, 0, 0};
    // Both sources are there and nothing is running, so the missing room for products is the only
    // thing that stops the start.
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());
}

TEST_F(FactoryTest, BalloonsBeyondTheSourceKindsAreHiddenAndTheOthersShowHeldOverLimit) {
    factory->record.stock.sources = {2, 4};
    factory->limits.sources = {5, 7};
    engine.Frame(1.0f / 60.0f);
    auto& balloons = controller->sourceCountBalloons;
    EXPECT_TRUE(balloons[0]->gameObject.ActiveSelf());
    EXPECT_TRUE(balloons[1]->gameObject.ActiveSelf());
    EXPECT_FALSE(balloons[2]->gameObject.ActiveSelf());
    EXPECT_EQ(balloons[0]->itemCountRow->CurrentText(), "2/5");
    EXPECT_EQ(balloons[1]->itemCountRow->CurrentText(), "4/7");

    // Entering brings the balloons to full size and leaving returns them to their shrink ratio. 20
    // frames, a third of a second, let the scaling settle.
    controller->OnPlayerEnterReceiveSourceArea();
    Frames(20);
    EXPECT_NEAR(balloons[0]->transform.LocalScale().x, 1.0f, 1e-3f);
    controller->OnPlayerExitReceiveSourceArea();
    Frames(20);
    EXPECT_NEAR(balloons[1]->transform.LocalScale().x, balloons[1]->ShrinkRatio(), 1e-3f);
}

TEST_F(FactoryTest, ARecordWithShorterListsCountsTheMissingEntriesAsZero) {
    // No entries for the stock and a limit for the first kind only, as a record with missing
    // entries would give.
    factory->record.stock.sources = {};
    factory->limits.sources = {5};
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(controller->CanAddSource(ItemType::FieldItem3, 1));  // no limit for it: nothing fits
    controller->AddSource(Item(ItemType::FieldItem1));
    factory->ArriveAll();
    // Crediting lengthens the list just far enough for the kind that arrived; the second kind
    // still has no entry and reads as zero.
    EXPECT_EQ(factory->record.stock.sources, (std::vector<int>{1}));
    EXPECT_FALSE(controller->CanMoveSourceToDistribution());
    EXPECT_EQ(controller->sourceCountBalloons[1]->itemCountRow->CurrentText(), "0/0");
}

TEST_F(FactoryTest, AnArrivalAfterTheControllerWentStillReachesTheFactorysRecord) {
    engine.Frame(1.0f / 60.0f);
    controller->AddSource(Item(ItemType::FieldItem1));
    // Only the controller is destroyed; the factory on the same object lives on. The callback must
    // therefore not go through the controller, which is gone when the item arrives.
    engine.GetScene().Destroy(*controller);
    engine.Frame(1.0f / 60.0f);
    factory->ArriveAll();
    EXPECT_EQ(factory->record.stock.sources[0], 1);
}

TEST_F(FactoryTest, TheFactoryIsItsOwnContributableRecordAndUnlockedAboveGradeZero) {
    factory->record.grade = 0;
    EXPECT_FALSE(factory->IsUnlocked());
    // The grade is set through the contributable side and read back from the factory's record,
    // which shows that both use the same one.
    factory->SetGrade(1);
    EXPECT_EQ(factory->record.grade, 1);
    EXPECT_TRUE(factory->IsUnlocked());
    EXPECT_TRUE(factory->IsMaxGrade());
}

TEST_F(FactoryTest, ReceiversTakeTheirKindByPositionAndPassSourcesOn) {
    auto receiver = [&](int index) -> game::FactorySourceReceiver& {
        engine::GameObject& go = engine.GetScene().CreateGameObject("receiver " + std::to_string(index));
        // Kept inactive while it is wired, so that the receiver does not start before it has its
        // controller, index and shadow.
        go.SetActive(false);
        auto& r = go.AddComponent<game::FactorySourceReceiver>();
        r.factoryController = controller;
        r.receiverIndex = index;
        r.floorShadow = &go.AddComponent<engine::Image>();
        go.SetActive(true);
        return r;
    };
    auto& first = receiver(0);
    auto& second = receiver(1);
    // Index 2 is past the two source kinds: the receiver has no kind, hides its shadow and takes
    // nothing.
    auto& extra = receiver(2);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(first.ItemType(), ItemType::FieldItem1);
    EXPECT_EQ(second.ItemType(), ItemType::FieldItem3);
    EXPECT_EQ(extra.ItemType(), ItemType::None);
    EXPECT_TRUE(first.floorShadow->IsEnabled());
    EXPECT_FALSE(extra.floorShadow->IsEnabled());
    EXPECT_TRUE(second.CanReceiveSource());
    EXPECT_FALSE(extra.CanReceiveSource());
    // Asking such a receiver to take something is an error of the caller and throws, whereas a
    // refusal for the cool time below is silent.
    EXPECT_THROW(extra.ReceiveSource(nullptr), std::out_of_range);

    game::Collectable& linen = Item(ItemType::FieldItem3);
    second.ReceiveSource(&linen);
    ASSERT_EQ(factory->taken.size(), 1u);
    EXPECT_EQ(factory->taken[0], &linen);
    second.ReceiveSource(&Item(ItemType::FieldItem3));  // within the cool time, refused
    EXPECT_EQ(factory->taken.size(), 1u);

    // The player walking in brings the balloons up; anyone else does not.
    engine::GameObject& customer = engine.GetScene().CreateGameObject("customer");
    // The receiver tells the player from others by the tag, so this collider must leave the
    // balloons small.
    customer.SetTag("Customer");
    first.OnTriggerEnter(customer.AddComponent<engine::Collider>());
    Frames(20);
    EXPECT_LT(controller->sourceCountBalloons[0]->transform.LocalScale().x, 0.9f);
    engine::GameObject& player = engine.GetScene().CreateGameObject("player");
    player.SetTag("Player");
    auto& body = player.AddComponent<engine::Collider>();
    first.OnTriggerEnter(body);
    Frames(20);
    EXPECT_NEAR(controller->sourceCountBalloons[0]->transform.LocalScale().x, 1.0f, 1e-3f);
    // The scale falls below 0.9 again, so leaving through the receiver reaches the balloons just
    // as entering did.
    first.OnTriggerExit(body);
    Frames(20);
    EXPECT_LT(controller->sourceCountBalloons[0]->transform.LocalScale().x, 0.9f);
}

TEST_F(FactoryTest, MillModelReadsAndWritesItsDefaultClipsPlayPositionAndPace) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Grind";
    clip->length = 2.0f;
    clip->wrapMode = engine::WrapMode::Loop;
    engine::GameObject& go = engine.GetScene().CreateGameObject("mill");
    auto& mill = go.AddComponent<game::MillModel>();
    EXPECT_FLOAT_EQ(mill.AnimationNormalizedTime(), 0.0f);  // no clip player: nothing to read
    // Without a clip player this has to do nothing; it must not fail, and the speed is not
    // expected to be remembered.
    mill.SetAnimationSpeed(3.0f);
    mill.animation = &go.AddComponent<engine::ClipPlayer>(clip);
    mill.vibrator = &go.AddComponent<game::Vibrator>();
    EXPECT_EQ(mill.Vibrator(), mill.vibrator.Get());
    mill.SetAnimationNormalizedTime(0.25f);
    // The position is a share of the clip's length: 0.25 of 2 s is 0.5 s.
    EXPECT_FLOAT_EQ(mill.animation->State("Grind")->time, 0.5f);
    mill.SetAnimationSpeed(0.5f);
    EXPECT_FLOAT_EQ(mill.AnimationSpeed(), 0.5f);
    // A new speed must not move the play position, so it still reads 0.25.
    EXPECT_FLOAT_EQ(mill.AnimationNormalizedTime(), 0.25f);
}

}  // namespace
