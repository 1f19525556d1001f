// The cashier's heap: one model per waiting unit, collections that fly to the player, payments that snap back.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/player/Cashier.h"

namespace game {
namespace {

using engine::Vector3;

// Each test starts with a player, a cashier and a heap of eight hidden models, after one frame has
// already run. Tests feed the cashier through AddMoney, empty it through GetMoney and step the
// engine to let the flights play.
class CashierTest : public ::testing::Test {
protected:
    // Laid out below as two layers of four: model 3 ends the bottom layer at x = 0.9, model 4
    // starts the next one at y = 0.2.
    static constexpr int Models = 8;

    // The engine has to stay the first member, because the references below are initialised from
    // its scene in declaration order.
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    engine::GameObject& player = scene.CreateGameObject("Player");
    engine::GameObject& cashierObject = scene.CreateGameObject("Cashier");
    engine::GameObject& heap = scene.CreateGameObject("Heap", &cashierObject.transform);
    Cashier* cashier = nullptr;

    void SetUp() override {
        player.SetTag("Player");
        player.transform.SetPosition({4.0f, 0.0f, 6.0f});
        cashierObject.transform.SetPosition({-5.0f, 0.0f, -12.0f});
        heap.transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
        cashier = &cashierObject.AddComponent<Cashier>();
        cashier->moneyModelsTransform = &heap.transform;
        for (int i = 0; i < Models; ++i) {
            auto& model = scene.CreateGameObject("Money " + std::to_string(i), &heap.transform);
            model.transform.SetLocalPosition(
                {0.3f * static_cast<float>(i % 4), 0.2f * static_cast<float>(i / 4), 0.0f});
            // A different yaw for each model, up to 70 degrees for model 7, lets ExpectInPlace
            // notice a rotation that was not restored.
            model.transform.SetLocalEulerAngles({0.0f, 10.0f * static_cast<float>(i), 0.0f});
            cashier->moneyModels.emplace_back(&model);
        }
        engine.Frame(1.0f / 60.0f);  // Start records the layout
    }

    // Counts each model's own active flag, so a model flying under the player still counts as
    // shown.
    int Shown() const {
        int n = 0;
        for (const auto& m : cashier->moneyModels) n += m->ActiveSelf() ? 1 : 0;
        return n;
    }
    // Checks parent, world position and yaw together, since a flight changes the parent as well as
    // the place.
    void ExpectInPlace(int i) const {
        const engine::Transform& t = cashier->moneyModels[static_cast<std::size_t>(i)]->transform;
        EXPECT_EQ(t.Parent(), &heap.transform) << "model " << i;
        const Vector3 want = cashier->moneyModelsPositions[static_cast<std::size_t>(i)];
        EXPECT_NEAR(glm::length(t.Position() - want), 0.0f, 1e-4f) << "model " << i;
        EXPECT_NEAR(t.LocalEulerAngles().y, 10.0f * static_cast<float>(i), 1e-3f) << "model " << i;
    }
};

TEST_F(CashierTest, StartRecordsTheHeapAndHidesIt) {
    ASSERT_EQ(cashier->moneyModelsPositions.size(), static_cast<std::size_t>(Models));
    // Model 5 is second in the upper layer, so its local place is (0.3, 0.2, 0). With the heap at
    // (-5, 1, -12) that gives x = -4.7 and y = 1.2, which shows that world positions are recorded.
    EXPECT_NEAR(cashier->moneyModelsPositions[5].x, -5.0f + 0.3f, 1e-5f);
    EXPECT_NEAR(cashier->moneyModelsPositions[5].y, 1.2f, 1e-5f);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(cashier->GetMoney(), 0) << "an empty cashier pays nothing";
}

TEST_F(CashierTest, PaymentsShowOneModelEachUnitAndACollectionTakesThemAll) {
    for (int units : {1, 1, 4}) cashier->AddMoney(units);
    EXPECT_EQ(Shown(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(cashier->moneyModels[static_cast<std::size_t>(i)]->ActiveSelf());
    EXPECT_EQ(cashier->Payments(), (std::vector<int>{1, 1, 4}));

    EXPECT_EQ(cashier->GetMoney(), 6);
    EXPECT_EQ(cashier->GetMoney(), 0) << "the list is emptied by a collection";
    // The shown models fly to the player, under it, and vanish when they arrive.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cashier->moneyModels[static_cast<std::size_t>(i)]->transform.Parent(), &player.transform);
    EXPECT_EQ(cashier->moneyModels[6]->transform.Parent(), &heap.transform) << "hidden models stay put";
    // Six frames make 0.1 s and the nine after them 0.25 s in all, so a flight must last longer
    // than the first and no longer than the second.
    engine.Run(6, 1.0f / 60.0f);
    EXPECT_EQ(Shown(), 6) << "still flying after 0.1 s";
    engine.Run(9, 1.0f / 60.0f);
    EXPECT_EQ(Shown(), 0);
    EXPECT_NEAR(glm::length(cashier->moneyModels[0]->transform.LocalPosition()), 0.0f, 1e-4f);
}

TEST_F(CashierTest, APaymentDuringTheFlightSnapsTheHeapBack) {
    cashier->AddMoney(4);
    ASSERT_EQ(cashier->GetMoney(), 4);
    // 0.05 s into the flight, the four models are under the player and somewhere on the way.
    engine.Run(3, 1.0f / 60.0f);
    cashier->AddMoney(1);
    EXPECT_EQ(Shown(), 1);
    // All four interrupted models must be home, including the three that are hidden again, or a
    // later payment would show them in the wrong place.
    for (int i = 0; i < 4; ++i) ExpectInPlace(i);
    // The flights were killed: nothing moves the models on or hides the new one when the time is up.
    engine.Run(30, 1.0f / 60.0f);
    EXPECT_EQ(Shown(), 1);
    ExpectInPlace(0);
    ExpectInPlace(1);
}

// Twelve units against eight models: the display stops at eight, but the sum paid out must not be
// cut to match.
TEST_F(CashierTest, MoreUnitsThanModelsShowsAllAndPaysAll) {
    cashier->AddMoney(4);
    cashier->AddMoney(4);
    cashier->AddMoney(4);
    EXPECT_EQ(Shown(), Models);
    EXPECT_EQ(cashier->GetMoney(), 12);
}

TEST(CashierAlone, APaymentBeforeTheFirstFrameIsKeptAndShown) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    auto& go = scene.CreateGameObject("Cashier");
    auto& cashier = go.AddComponent<Cashier>();
    auto& model = scene.CreateGameObject("Money", &go.transform);
    cashier.moneyModels.emplace_back(&model);
    cashier.moneyModelsTransform = &go.transform;
    cashier.AddMoney(1);
    // Start runs here with one unit already waiting, so hiding the heap must not swallow that
    // unit's model.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(model.ActiveSelf());
    // No player in the scene: the money is still paid out and the heap empties.
    EXPECT_EQ(cashier.GetMoney(), 1);
    // No frame has run since the collection, so without a player the model has to be hidden at
    // once and not at the end of a flight.
    EXPECT_FALSE(model.ActiveSelf());
}

}  // namespace
}  // namespace game
