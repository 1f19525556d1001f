// Unlockable areas, the payment spots in front of them and their balloons, on a small stage with a player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/contribution/ContributionArea.h"
#include "game/contribution/ContributionBalloon.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/contribution/OpenConditionController.h"
#include "game/publishing/PlayEventTracker.h"
#include "game/scene/AreaLooks.h"
#include "game/scene/PaySpotView.h"
#include "game/scene/ShopPrefabs.h"
#include "game/store/OpenConditionState.h"
#include "support/PlayerFixture.h"

namespace {

using namespace game;
using Remains = ContributionBalloon::Remains;

// A contributable of the family with a grade table of its own: each step asks for what `steps` says.
class TestContributable : public BaseContributable {
public:
    // The index is the grade a step leads to, not the one it leaves: from grade 1, the entry at
    // index 2 is the one to be paid.
    std::vector<Requirements> table;  // by grade
    // Runs parallel to the table, so both need the same length and the same two empty entries in
    // front.
    std::vector<Step> targets;        // by grade
    // The record lives in the object itself, so these tests do not need an entry in the permanent
    // store.
    OpenConditionState state;
    // The new grades in the order they were reached, one entry per completed step.
    std::vector<int> gradeUps;

    std::vector<Requirements> RequiredContributions() const override { return table; }
    std::vector<Step> GradeUpTargets() const override { return targets; }
    void OnGradeUp(int newGrade) override { gradeUps.push_back(newGrade); }
    bool IsContributable() const override { return !IsMaxGrade(); }
    engine::Vector3 ReceivingItemPosition() const override { return {5.0f, 1.0f, 0.0f}; }

protected:
    // The interface wants a writable record from a const method. The cast is valid as long as no
    // TestContributable is itself declared const.
    BaseContributableState* ContributableState() const override { return const_cast<OpenConditionState*>(&state); }
};

class Contribution : public testing_support::PlayerFixture {
protected:
    // The base set-up runs first, because the lines after it use the game object. The four area
    // records limit a test to four MakeArea calls, and an index of 4 or more is out of range.
    void SetUp() override {
        PlayerFixture::SetUp();
        // AreaEffects counts the clones by this name, so the two strings must stay in step.
        game->activatedAreaParticle = ShopPrefabs::Particle("ActivatedAreaParticle", 4);
        PermanentStore& store = PermanentStore::Instance();
        store.openConditions.resize(4);
        for (auto& area : store.openConditions) area.grade = 1;  // as every stage starts its areas
        store.onceOnlys.resize(2);
        for (auto& once : store.onceOnlys) once.isActive = true;
    }

    // An unlockable area with its payment spot and a real balloon, started.
    struct Area {
        // These pointers do not own anything; the objects belong to the scene and are valid only
        // as long as it keeps them.
        OpenConditionController* open;
        ContributionArea* pay;
        ContributionBalloon* balloon;
    };
    // Everything is wired before the engine runs, because start-up reads the index, the money and
    // the target grade and sets the models to match. Changing those fields on the returned area
    // comes too late for that.
    Area MakeArea(int moneyNum, int targetPlayerGrade) {
        engine::Scene& scene = engine.GetScene();
        auto& root = scene.CreateGameObject("Area");
        root.transform.SetPosition({3.0f, 0.0f, 0.0f});
        auto& open = root.AddComponent<OpenConditionController>();
        // Each area takes the next record, so two areas in one test do not share their payments or
        // grade.
        open.OpenConditionIndex = _areas++;
        open.MoneyNum = moneyNum;
        open.TargetPlayerGrade = targetPlayerGrade;
        auto& complete = scene.CreateGameObject("Complete", &root.transform);
        auto& closed = scene.CreateGameObject("Closed", &root.transform);
        open.completeModel = &complete;
        open.unOpenModel = &closed;
        open.effectTransforms.emplace_back(&root.transform);
        auto& spot = scene.CreateGameObject("Spot", &root.transform);
        auto& pay = spot.AddComponent<ContributionArea>();
        pay.contributeTarget = &open;
        ContributionBalloon& balloon = AreaLooks::BuildBalloon(scene, spot.transform, {3.0f, 2.6f, 0.0f});
        pay.contributionUI = &balloon;
        engine.Run(2, Step);  // start-up, then the balloon's first refresh
        return {&open, &pay, &balloon};
    }
    // The target's table, grade and top grade have to be filled in before this call, since the two
    // frames here already run start-up and the balloon's first refresh.
    ContributionArea& MakeAreaFor(BaseContributable& target) {
        auto& spot = engine.GetScene().CreateGameObject("Spot");
        auto& pay = spot.AddComponent<ContributionArea>();
        pay.contributeTarget = &target;
        pay.contributionUI = &AreaLooks::BuildBalloon(engine.GetScene(), spot.transform, {0.0f, 2.6f, 0.0f});
        engine.Run(2, Step);
        return pay;
    }
    // Past the area's first 0.8 s.
    void Settle() { engine.Run(45, Step); }
    int Money() const { return player->State().stock->money; }
    void GiveMoney(int money) { player->AddStock(ItemType::Money, money); }
    void SetPlayerGrade(int grade) { player->State().grade = grade; }
    // The player stands in the area: one pass per physics step, `frames` frames long; the amounts taken.
    std::vector<int> Stay(ContributionArea& pay, int frames) {
        std::vector<int> taken;
        for (int f = 0; f < frames; ++f) {
            // Money is compared around the pass alone. Passes that take nothing leave no entry, so
            // the result lists the payments and not the waits between them.
            const int before = Money();
            pay.OnPlayerStay();
            if (Money() != before) taken.push_back(before - Money());
            engine.Frame(Step);
        }
        return taken;
    }
    // An empty text stands for a missing or hidden row, while a row number past the list throws
    // from at().
    static std::string Shown(const ContributionBalloon& b, std::size_t row) {
        const ItemCountRow* r = b.itemCountRows.at(row).Get();
        return r && r->gameObject.ActiveSelf() ? r->CurrentText() : "";
    }
    // Inactive children of the pool are skipped, so only effects that are showing at the moment of
    // the call are counted.
    int AreaEffects() const {
        int n = 0;
        for (engine::Transform* c : game->EffectrPool()->Children())
            n += c->gameObject.ActiveSelf() && c->gameObject.Name() == "ActivatedAreaParticle(Clone)" ? 1 : 0;
        return n;
    }

private:
    // Starts at 0 in every test, because the test framework builds a new fixture object for each
    // one.
    int _areas = 0;
};

// --- The pace of payments

TEST_F(Contribution, ThreeHundredNeededAndTwentyThreeCarriedTakesTenTenTwoOne) {
    // The amount follows what is still carried: 23 and 13 each give 10, the 3 left give 2 and the
    // last one gives 1. The price shown falls from 300 to 277.
    Area a = MakeArea(300, 0);
    GiveMoney(23);
    Settle();
    EXPECT_EQ(Stay(*a.pay, 60), (std::vector<int>{10, 10, 2, 1}));
    EXPECT_EQ(Money(), 0);
    // A part payment is kept in the area's record, and the grade stays where it was until the step
    // is fully paid.
    EXPECT_EQ(a.open->Contributions(), std::vector<int>{23});
    EXPECT_EQ(Shown(*a.balloon, 0), "277");
    EXPECT_EQ(a.open->Grade(), 1);
}

// The amount is capped by what is missing: 50 carried would allow more, but only 7 are taken and
// 43 remain. The same pass finishes the step and opens the area.
TEST_F(Contribution, SevenNeededWithFiftyCarriedCompletesInOnePass) {
    Area a = MakeArea(7, 0);
    GiveMoney(50);
    Settle();
    a.pay->OnPlayerStay();
    EXPECT_EQ(Money(), 43);
    EXPECT_TRUE(a.open->IsOpen());
    EXPECT_EQ(a.open->Contributions(), std::vector<int>{0});  // cleared, then lengthened for the paid step
    EXPECT_FALSE(a.balloon->gameObject.ActiveSelf());
    EXPECT_TRUE(a.open->completeModel->ActiveSelf());
    EXPECT_FALSE(a.open->unOpenModel->ActiveSelf());
}

// Too little money for the step: two payments of 2 empty the purse and 7 - 4 = 3 stay on the
// balloon. The 60 frames leave ample time for a further, wrong payment to show up.
TEST_F(Contribution, SevenNeededWithFourCarriedTakesTwoTwoAndShowsThreeLeft) {
    Area a = MakeArea(7, 0);
    GiveMoney(4);
    Settle();
    EXPECT_EQ(Stay(*a.pay, 60), (std::vector<int>{2, 2}));
    EXPECT_EQ(Shown(*a.balloon, 0), "3");
    EXPECT_EQ(a.open->Grade(), 1);
}

TEST_F(Contribution, NothingIsTakenInTheAreasFirstPointEightSeconds) {
    Area a = MakeArea(50, 0);
    GiveMoney(100);
    // Two frames went by at creation: 0.04 s. Passes until 0.78 s take nothing.
    EXPECT_TRUE(Stay(*a.pay, 37).empty());
    // These three passes fall at about 0.78, 0.80 and 0.82 s, so the end of the waiting time lies
    // among them.
    EXPECT_FALSE(Stay(*a.pay, 3).empty());
}

// With a target grade of 2 there are two steps: one that only waits for the player's grade, from 1
// to 2, and then the paid one, from 2 to 3.
TEST_F(Contribution, AStepThatWaitsForPlayerGradeTwoHoldsUntilThenAndPausesTwoPointEight) {
    Area a = MakeArea(100, 2);
    SetPlayerGrade(1);
    GiveMoney(100);
    Settle();
    Stay(*a.pay, 30);
    EXPECT_EQ(a.open->Grade(), 1);
    // The money would cover the later step, but a step that is waiting must not let any of it
    // through.
    EXPECT_EQ(Money(), 100);
    EXPECT_TRUE(a.balloon->gameObject.ActiveSelf());
    // Index 1 is the icon for player grade 2.
    EXPECT_TRUE(a.balloon->iconRequiredPlayerGrades[1]->gameObject.ActiveSelf());

    // Once the player's grade is reached, a single pass completes the waiting step without
    // payment. The area is still closed, because the paid step is left.
    SetPlayerGrade(2);
    a.pay->OnPlayerStay();
    EXPECT_EQ(a.open->Grade(), 2);
    EXPECT_FLOAT_EQ(a.pay->ContributingTimeout(), 2.8f);
    EXPECT_EQ(AreaEffects(), 1);  // every step plays the effects, not only the last
    EXPECT_FALSE(a.open->IsOpen());
    engine.Frame(Step);
    // The next pass comes after the pause: 2.8 s, so in the 140th frame.
    int frames = 1;
    // The pass comes before the frame, and the frame already run above is why the count starts at
    // 1. The limit of 400 frames ends the loop if no payment ever comes.
    while (Money() == 100 && frames < 400) {
        a.pay->OnPlayerStay();
        if (Money() != 100) break;
        engine.Frame(Step);
        ++frames;
    }
    // A little over one frame of tolerance, because the summed time may reach 2.8 s one frame
    // early or late.
    EXPECT_NEAR(static_cast<float>(frames) * Step, 2.8f, Step * 1.01f);
    // The first payment after the pause takes 10 of the 100.
    EXPECT_EQ(Shown(*a.balloon, 0), "90");
}

TEST_F(Contribution, AfterASelfGradeStepThePauseIsPointEightThenTheStayStartsOver) {
    TestContributable& target = engine.GetScene().CreateGameObject("Target").AddComponent<TestContributable>();
    // From grade 1 the first step costs 5 and the next 50. Grades 0 and 1 ask for nothing but must
    // be present, since the tables are indexed by grade.
    target.table = {{}, {}, {{ItemType::Money, 5}}, {{ItemType::Money, 50}}};
    target.targets = {{GradeUpTarget::None, 0},
                      {GradeUpTarget::None, 0},
                      {GradeUpTarget::SelfGrade, 1},
                      {GradeUpTarget::SelfGrade, 2}};
    target.state.grade = 1;
    target.state.maxGrade = 3;
    ContributionArea& pay = MakeAreaFor(target);
    GiveMoney(100);
    Settle();
    pay.OnPlayerStay();
    // The 5 are taken in a single pass, which leaves 95 and brings the target to grade 2.
    EXPECT_EQ(target.gradeUps, std::vector<int>{2});
    EXPECT_FLOAT_EQ(pay.ContributingTimeout(), 0.8f);
    int frames = 0;
    // Unlike in the test before, the frame comes first here, so the count starts at 0. The loop
    // ends with the pass that takes the next payment.
    while (Money() == 95 && frames < 200) {
        engine.Frame(Step);
        ++frames;
        pay.OnPlayerStay();
    }
    EXPECT_NEAR(static_cast<float>(frames) * Step, 0.8f, Step * 1.01f);
    EXPECT_FLOAT_EQ(pay.ContributingTimeout(), 0.05f);  // a new stay: the wait of its first pass
    // 95 less the 10 of the first pass on the new step, which costs 50.
    EXPECT_EQ(Money(), 85);
}

// The wait is 0.05 s times 100 to the power of minus the seconds stayed: 0.05 s at first, 0.005 s
// after half a second and 0.0005 s after a full one.
TEST_F(Contribution, TheWaitShrinksWithTheLengthOfTheStay) {
    // So large a price keeps the step unfinished during the whole stay; completing it would set
    // the longer pause instead.
    Area a = MakeArea(100000, 0);
    GiveMoney(100000);
    Settle();
    const float start = engine::Time::time();
    for (int f = 0; f < 100; ++f) {
        const float before = a.pay->ContributingTimeout();
        a.pay->OnPlayerStay();
        // The timeout changes only when a pass is let through, so passes refused for coming too
        // early are not measured against the curve.
        if (a.pay->ContributingTimeout() != before) {
            const float t = engine::Time::time() - start;
            EXPECT_NEAR(a.pay->ContributingTimeout(), 0.05f * std::pow(100.0f, -t), 1e-6f) << t;
        }
        engine.Frame(Step);
    }
    // A gap of 0.2 s starts the pace over.
    engine.Run(11, Step);
    // With the loop's last frame, 12 frames or 0.24 s have gone by since the last pass, more than
    // the gap of 0.2 s that ends a stay.
    a.pay->OnPlayerStay();
    EXPECT_FLOAT_EQ(a.pay->ContributingTimeout(), 0.05f);
}

// One step with two requirements. A pass pays towards both at once, but only the linen has an
// object that flies; the money just changes the counts.
TEST_F(Contribution, PaidLinenFliesToTheTargetAndArrivesWithTheShopSoundAndAShortVibration) {
    TestContributable& target = engine.GetScene().CreateGameObject("Target").AddComponent<TestContributable>();
    target.table = {{}, {}, {{ItemType::Money, 20}, {A, 3}}};
    target.targets = {{GradeUpTarget::None, 0}, {GradeUpTarget::None, 0}, {GradeUpTarget::SelfGrade, 1}};
    target.state.grade = 1;
    target.state.maxGrade = 2;
    ContributionArea& pay = MakeAreaFor(target);
    Put({A, A, A});
    GiveMoney(4);
    Settle();
    // Drops the calls made so far, so that only those of the paid items are counted below.
    haptics->calls.clear();
    // References rather than plain pointers, because the items are destroyed on arrival and
    // IsAlive must still be answerable afterwards.
    std::vector<engine::Ref<Collectable>> carried;
    for (const auto& e : player->Backpack()) carried.push_back(e.item);
    pay.OnPlayerStay();  // one batch of each kind: 2 of the money, 2 linen
    // Of 4 money and 3 linen carried, 2 each are taken, in the order of the requirements.
    EXPECT_EQ(target.Contributions(), (std::vector<int>{2, 2}));
    EXPECT_EQ(Count(A), 1);
    ASSERT_EQ(player->Backpack().size(), 1u);
    EXPECT_EQ(player->Backpack()[0].item.Get(), carried[0].Get());  // the most recent ones fly
    // After 4 frames, 0.08 s, the items are still in the air and nothing has vibrated. After 9
    // frames, 0.18 s, both have landed.
    engine.Run(4, Step);
    EXPECT_TRUE(carried[2].IsAlive());
    EXPECT_TRUE(haptics->calls.empty());
    engine.Run(5, Step);
    EXPECT_FALSE(carried[1].IsAlive());
    EXPECT_FALSE(carried[2].IsAlive());
    ASSERT_EQ(haptics->calls.size(), 2u);  // on arrival, one per item; money flies nothing
    EXPECT_EQ(haptics->calls[0].milliseconds, 6);
}

// --- The grade table and start-up

TEST_F(Contribution, MoneyNumAndTargetGradeGiveTheTableShapes) {
    using Rows = std::vector<BaseContributable::Step>;
    // Four shapes: a plain price, a negative price that leaves the last step without requirements,
    // a player grade that puts a waiting step in front, and a grade of 4, which gives no waiting
    // step.
    const struct {
        int money, grade;
        Rows steps;
        BaseContributable::Requirements last;
    } cases[] = {
        {300,
         0,
         {{GradeUpTarget::None, 0}, {GradeUpTarget::None, 0}, {GradeUpTarget::SelfGrade, 1}},
         {{ItemType::Money, 300}}},
        {-5, 0, {{GradeUpTarget::None, 0}, {GradeUpTarget::None, 0}, {GradeUpTarget::SelfGrade, 1}}, {}},
        {300,
         2,
         {{GradeUpTarget::None, 0},
          {GradeUpTarget::None, 0},
          {GradeUpTarget::OpenCondition2, 1},
          {GradeUpTarget::SelfGrade, 1}},
         {{ItemType::Money, 300}}},
        {300,
         4,
         {{GradeUpTarget::None, 0}, {GradeUpTarget::None, 0}, {GradeUpTarget::SelfGrade, 1}},
         {{ItemType::Money, 300}}},
    };
    // Each round makes another area, so the four cases use up exactly the four records of the
    // set-up; a fifth needs more of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " / " + std::to_string(c.grade));
        Area a = MakeArea(c.money, c.grade);
        EXPECT_EQ(a.open->GradeUpTargets(), c.steps);
        const auto required = a.open->RequiredContributions();
        ASSERT_EQ(required.size(), c.steps.size());
        EXPECT_EQ(required.back(), c.last);
        // Grades count from 0, so the top grade is one less than the number of entries.
        EXPECT_EQ(a.open->MaxGrade(), static_cast<int>(c.steps.size()) - 1);
        EXPECT_EQ(a.open->Grade(), 1);
        EXPECT_TRUE(a.open->IsContributable());
    }
}

// A price of zero brings the area to its top grade during start-up, even though a target grade of
// 2 would otherwise make it wait for the player.
TEST_F(Contribution, MoneyNumZeroIsOpenAtStartAndAskedForNothing) {
    PermanentStore::Instance().openConditions[0].maxGrade = 9;  // rewritten at every start-up
    Area a = MakeArea(0, 2);
    EXPECT_EQ(a.open->MaxGrade(), 3);
    // The record began at grade 1 and is raised to 3 with no payment pass.
    EXPECT_EQ(a.open->Grade(), 3);
    EXPECT_TRUE(a.open->IsOpen());
    EXPECT_FALSE(a.open->IsContributable());
    EXPECT_TRUE(a.open->completeModel->ActiveSelf());
    GiveMoney(50);
    Settle();
    Stay(*a.pay, 20);
    EXPECT_EQ(Money(), 50);
    EXPECT_FALSE(a.balloon->gameObject.ActiveSelf());  // a maxed target hides its balloon
    // Opening at start-up plays no effect, unlike opening through a pass.
    EXPECT_EQ(AreaEffects(), 0);
}

// Unlike a price of zero, a negative one does not open the area at start-up. The step remains but
// asks for nothing, so the first pass completes it, effects included.
TEST_F(Contribution, NegativeMoneyWithNoGradeOpensAtTheFirstPass) {
    Area a = MakeArea(-3, 0);
    EXPECT_FALSE(a.balloon->gameObject.ActiveSelf());  // nothing to ask for
    EXPECT_FALSE(a.open->IsOpen());
    Settle();
    a.pay->OnPlayerStay();
    EXPECT_TRUE(a.open->IsOpen());
    EXPECT_EQ(AreaEffects(), 1);
    EXPECT_TRUE(a.open->completeModel->ActiveSelf());
}

// No frame runs here, so start-up has not tied the area to its record. Its grades read as 0 and it
// accepts no payment.
TEST_F(Contribution, AnAreaBeforeItsStartUpTakesNothing) {
    auto& root = engine.GetScene().CreateGameObject("Area");
    auto& open = root.AddComponent<OpenConditionController>();
    EXPECT_FALSE(open.IsContributable());
    EXPECT_EQ(open.Grade(), 0);
    EXPECT_EQ(open.MaxGrade(), 0);
    // Without a record the caller still gets a list it can write to, but nothing written to it is
    // kept.
    open.Contributions().push_back(5);  // goes nowhere
    EXPECT_TRUE(open.Contributions().empty());
}

TEST_F(Contribution, AnIndexOutsideTheStoreIsReportedByName) {
    // With rethrowing on, the start-up error would leave engine.Frame and end the test; turned
    // off, it goes to the log, where the capture can find it.
    engine::Scene::SetRethrowCallbackErrors(false);
    engine::LogCapture capture;
    auto& open = engine.GetScene().CreateGameObject("Area").AddComponent<OpenConditionController>();
    // The set-up made four records, so index 7 has none.
    open.OpenConditionIndex = 7;
    engine.Frame(Step);
    EXPECT_TRUE(capture.Contains("OpenConditionIndex")) << "the error names the index";
    EXPECT_FALSE(open.IsContributable());
}

// Area numbers count from 1. A stage and area without an event of their own give a null pointer,
// which is a normal result here and not an error.
TEST_F(Contribution, AttributionEventsByStageAndAreaNumber) {
    EXPECT_EQ(OpenConditionController::AreaOpenEvent(1, 1), &PlayEventTracker::Stage01BedAreaOpen01);
    EXPECT_EQ(OpenConditionController::AreaOpenEvent(1, 2), &PlayEventTracker::Stage01BedAreaOpen02);
    EXPECT_EQ(OpenConditionController::AreaOpenEvent(2, 3), &PlayEventTracker::Stage02BedAreaOpen03);
    EXPECT_EQ(OpenConditionController::AreaOpenEvent(3, 2), nullptr);
    EXPECT_EQ(OpenConditionController::AreaOpenEvent(1, 0), nullptr);
    EXPECT_EQ(OpenConditionController::AreaOpenEvent(2, 4), nullptr);
}

TEST_F(Contribution, AOnceOnlyObjectHidesItsObjectsOnceDoneAtTheNextStart) {
    engine::Scene& scene = engine.GetScene();
    // The index and the object to hide are set before the next frame, which runs start-up and
    // reads the record.
    auto make = [&](int index) -> OnceOnlyObject& {
        auto& once = scene.CreateGameObject("Once").AddComponent<OnceOnlyObject>();
        once.index = index;
        once.OnceOnlyObjects.emplace_back(&scene.CreateGameObject("Chest"));
        return once;
    };
    OnceOnlyObject& first = make(0);
    engine.Frame(Step);
    first.Done();
    // Done only marks the record. The chest stays visible until an object with the same index
    // starts up.
    EXPECT_TRUE(first.OnceOnlyObjects[0]->ActiveSelf());  // Done hides nothing itself
    EXPECT_FALSE(PermanentStore::Instance().onceOnlys[0].isActive);
    // A second object with index 0 plays the part of the first one after a restart, while index 1
    // checks that the other record was left alone.
    OnceOnlyObject& again = make(0);  // the scene starts again within the stage
    OnceOnlyObject& other = make(1);
    engine.Frame(Step);
    EXPECT_FALSE(again.OnceOnlyObjects[0]->ActiveSelf());
    EXPECT_TRUE(other.OnceOnlyObjects[0]->ActiveSelf());
}

// --- The balloon

TEST_F(Contribution, TheBalloonShowsWhatTheStepStillNeeds) {
    ContributionBalloon& b = AreaLooks::BuildBalloon(engine.GetScene(), game->transform, {0.0f, 3.0f, 0.0f});
    engine.Frame(Step);
    // An empty reference counts as hidden, so the lists below can be compared without checking for
    // null first.
    auto active = [](const auto& refs) {
        std::vector<bool> out;
        for (const auto& r : refs) out.push_back(r && r->gameObject.ActiveSelf());
        return out;
    };
    using Flags = std::vector<bool>;

    b.Show(GradeUpTarget::None, 0, {});
    EXPECT_FALSE(b.gameObject.ActiveSelf());

    // A waiting step shows only the icon of the required player grade: no rows, and no plain
    // background behind them.
    b.Show(GradeUpTarget::OpenCondition2, 1, {});
    EXPECT_TRUE(b.gameObject.ActiveSelf());
    EXPECT_EQ(active(b.iconRequiredPlayerGrades), (Flags{false, true, false}));
    EXPECT_EQ(active(b.balloonsPlain), (Flags{false, false}));
    EXPECT_EQ(active(b.itemCountRows), (Flags{false, false}));

    // A first level has the plain background and no level text. The number of rows picks the
    // background, index 0 for one row and index 1 for two.
    b.Show(GradeUpTarget::SelfGrade, 1, {{ItemType::Money, 277}});
    EXPECT_EQ(active(b.balloonsPlain), (Flags{true, false}));
    EXPECT_EQ(active(b.iconRequiredPlayerGrades), (Flags{false, false, false}));
    EXPECT_EQ(active(b.itemCountRows), (Flags{true, false}));
    EXPECT_EQ(b.itemCountRows[0]->CurrentItemType(), ItemType::Money);
    EXPECT_EQ(b.itemCountRows[0]->CurrentText(), "277");
    EXPECT_FALSE(b.gradeText->gameObject.ActiveSelf());

    // From a higher level on, the grade-up backgrounds replace the plain ones, again by the number
    // of rows, and the level is written out.
    b.Show(GradeUpTarget::SelfGrade, 3, {{ItemType::Money, 50}, {A, 4}});
    EXPECT_EQ(active(b.balloonsPlain), (Flags{false, false}));
    EXPECT_EQ(active(b.balloonsForGradeUp), (Flags{false, true}));
    EXPECT_EQ(active(b.itemCountRows), (Flags{true, true}));
    EXPECT_EQ(b.itemCountRows[1]->CurrentText(), "4");
    ASSERT_TRUE(b.gradeText->gameObject.ActiveSelf());
    EXPECT_EQ(b.gradeText->GetText(), "LEVEL<size=140%>3</size>");
    EXPECT_EQ(b.gradeText->color, b.colorsByGrade.at(3));
    // With three colours left, index 3 is past the end, so the text must fall back to a fixed
    // colour instead of reading outside the list.
    b.colorsByGrade.resize(3);
    b.Show(GradeUpTarget::SelfGrade, 3, {{ItemType::Money, 50}, {A, 4}});
    EXPECT_EQ(b.gradeText->color, (engine::Vector4{248.0f / 255.0f, 96.0f / 255.0f, 96.0f / 255.0f, 1.0f}));

    b.Show(GradeUpTarget::SelfGrade, 2, {});
    EXPECT_FALSE(b.gameObject.ActiveSelf());  // nothing to ask for, even with a level to show
}

TEST_F(Contribution, ABalloonForAnUnknownTargetIsAnErrorNamingTarget) {
    ContributionBalloon& b = AreaLooks::BuildBalloon(engine.GetScene(), game->transform, {0.0f, 3.0f, 0.0f});
    engine.Frame(Step);
    try {
        b.Show(GradeUpTarget::BuildMill, 1, {{ItemType::Money, 5}});
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        // The message has to begin with the parameter's name; the rest of the wording is free.
        EXPECT_EQ(std::string(e.what()).rfind("target", 0), 0u) << e.what();
    }
    // The background is chosen before the target is rejected, so a failed Show leaves the balloon
    // partly updated.
    EXPECT_TRUE(b.balloonsForFacility[0]->gameObject.ActiveSelf());  // any other step's background
}

// This balloon's shrink ratio is 1, so shrinking it leaves it at full size; 20 frames are given
// for the scale to settle.
TEST_F(Contribution, TheBalloonGrowsAndShrinksWithThePlayerAndRestsAtFullSizeOnceShown) {
    ContributionBalloon& b = AreaLooks::BuildBalloon(engine.GetScene(), game->transform, {0.0f, 3.0f, 0.0f});
    engine.Frame(Step);
    b.Show(GradeUpTarget::SelfGrade, 1, {{ItemType::Money, 5}});
    b.Shrink();
    engine.Run(20, Step);
    EXPECT_NEAR(b.transform.LocalScale().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b.ShrinkRatio(), 1.0f);
}

TEST_F(Contribution, ThePaySpotFillGrowsWithWhatIsPaid) {
    Area a = MakeArea(100, 0);
    EXPECT_FLOAT_EQ(PaySpotView::PaidShare(*a.open), 0.0f);
    GiveMoney(25);
    Settle();
    Stay(*a.pay, 40);
    // 25 paid of 100. The 40 passes are enough to hand over all the money carried.
    EXPECT_FLOAT_EQ(PaySpotView::PaidShare(*a.open), 0.25f);
}

}  // namespace
