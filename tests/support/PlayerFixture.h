// A small stage for the player's stock tests: a stage controller with pooled linen and money, a player with
// a backpack and a humanoid model, test grade rows, recording haptics to hear the put sound by.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "game/core/ItemTypeExtension.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/player/HumanoidRig.h"
#include "game/player/Player.h"
#include "game/scene/ShopPrefabs.h"
#include "game/sound/Sound.h"
#include "game/stage/Game.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/FreshGameState.h"

namespace testing_support {

// Stack heights 4, 3, 8 and 5 for grades 0 to 3; capacities 10, 12, 40, 40.
inline constexpr const char* TestGrades = R"({"payload":[
    {"grade":1,"speed":5,"maxStocks":10,"maxStackHeight":4},
    {"grade":2,"speed":5,"maxStocks":12,"maxStackHeight":3},
    {"grade":3,"speed":5,"maxStocks":40,"maxStackHeight":8},
    {"grade":4,"speed":5,"maxStocks":40,"maxStackHeight":5}]})";

// Each test gets its own engine, game state and stage. The members are constructed before SetUp
// runs, so the scene is built and the grade table loaded into a game context that already exists.
// Tests then act through Put and Loose, and read the result from the backpack's objects, the
// stock's counts and the haptic calls.
class PlayerFixture : public ::testing::Test {
protected:
    using ItemType = game::ItemType;
    static constexpr ItemType A = ItemType::FieldItem1;
    static constexpr ItemType B = ItemType::FieldItem2;
    static constexpr ItemType C = ItemType::FieldItem3;
    static constexpr float Step = 0.02f;  // one fixed step per frame

    void SetUp() override {
        auto recording = std::make_unique<engine::RecordingHaptics>();
        // The raw pointer is taken before the move because Haptics takes over ownership. It stays
        // usable until TearDown puts the earlier backend back.
        haptics = recording.get();
        _previousHaptics = engine::Haptics::Use(std::move(recording));
        Build();
        // Has to come before SetGrade, which looks the capacity up in this table.
        game::MasterData::LoadPlayerGradesFromText(TestGrades, "test grades");
        game::ConfigStore::Instance().vibrationEnabled = true;
        SetGrade(0);
        BeforeStart();
        // BeforeStart is the last chance to change the stage; this frame already runs on what it
        // left.
        engine.Run(1, Step);  // everything starts
    }

    void TearDown() override { engine::Haptics::Use(std::move(_previousHaptics)); }

    void Build() {
        engine::Scene& scene = engine.GetScene();
        scene.BeginConstruction();
        auto& controller = scene.CreateGameObject("GameController");
        controller.SetTag("GameController");
        game = &controller.AddComponent<game::Game>();
        game->moneyPackagePrefab = game::ShopPrefabs::MoneyPackage();
        for (ItemType k : game::Game::FieldItemTypes())
            game->fieldItemPrefabs.push_back(game::ShopPrefabs::FieldItem(k));
        // The stage's single item list and the prefabs above both come from FieldItemTypes, so
        // every kind the stage lists has a prefab, in the same order.
        game->_stageItemList = {game::StageItemList(game::Game::FieldItemTypes())};

        playerObject = &scene.CreateGameObject("Player");
        playerObject->SetTag("Player");
        playerObject->transform.SetPosition({0.0f, 0.0f, 0.0f});
        player = &playerObject->AddComponent<game::Player>();
        // Positions are relative to the player. The returned transform belongs to the scene's
        // object, so the player's fields can keep its address after Build returns.
        auto child = [&](const char* name, const engine::Vector3& at) -> engine::Transform& {
            auto& go = scene.CreateGameObject(name, &playerObject->transform);
            go.transform.SetLocalPosition(at);
            return go.transform;
        };
        player->backpackContainerGrade1Parent = &child("Grade1", {0.0f, 0.5f, -0.3f});
        player->backpackContainerGrade2Parent = &child("Grade2", {0.0f, 0.4f, -0.3f});
        player->backpackContainerGrade3Parent = &child("Grade3", {0.0f, 0.3f, -0.3f});
        player->backpackContainerGrade4Parent = &child("Grade4", {0.0f, 0.2f, -0.3f});
        // Parent height plus this offset comes to 0.5 for every grade: 0.5 + 0, 0.4 + 0.1, 0.3 +
        // 0.2 and 0.2 + 0.3. Only the third differs, in z (-0.3 - 0.1 = -0.4), so a test that must
        // tell grades apart should look at the container's parent, not its height.
        player->backpackContainerLocalPositionGrade1 = {0.0f, 0.0f, 0.0f};
        player->backpackContainerLocalPositionGrade2 = {0.0f, 0.1f, 0.0f};
        player->backpackContainerLocalPositionGrade3 = {0.0f, 0.2f, -0.1f};
        player->backpackContainerLocalPositionGrade4 = {0.0f, 0.3f, 0.0f};
        player->backpackLockedRotationAnchor = &child("Anchor", {0.0f, 0.0f, 0.0f});
        player->backpackreRecordingParent = &child("Down", {0.0f, 0.2f, -0.6f});
        // Starts under the first grade's parent, in line with the SetGrade(0) that SetUp makes
        // next.
        auto& container = scene.CreateGameObject("Backpack", player->backpackContainerGrade1Parent.Get());
        player->backpackContainer = &container;
        rig = game::HumanoidRig::Build(scene.CreateGameObject("Model", &playerObject->transform));
        scene.EndConstruction();
    }

    // Between the scene's creation and its first frame: more of the stage, tables of the test's own.
    virtual void BeforeStart() {}

    // Grades count from zero here while the rows count from one: SetGrade(2) takes the row with
    // "grade":3 and a capacity of 40. It writes only the player's state and does not itself move
    // the container.
    void SetGrade(int grade) {
        game::PlayerState& state = player->State();
        state.grade = grade;
        state.maxTotalStock = game::MasterData::PlayerMaxStocksOfGrade().at(static_cast<std::size_t>(grade));
    }

    engine::Transform& Container() const { return player->backpackContainer->transform; }
    game::Collectable* At(int index) const { return player->Backpack().at(static_cast<std::size_t>(index)).item.Get(); }
    // Reads the stock's tally, not the objects on the back, so a test can check the one against
    // the other.
    int Count(ItemType kind) const {
        return player->State().stock->fieldItems.at(
            static_cast<std::size_t>(game::ItemTypeExtension::GetFieldItemIndex(kind)));
    }
    // Puts the items one after another in the listed order, with no frame run in between.
    void Put(std::initializer_list<ItemType> kinds) {
        for (ItemType k : kinds) player->PutItem(k, nullptr);
    }
    // A pooled copy of that kind lying on the floor, collider on, ready to be picked up.
    game::Collectable& Loose(ItemType kind, const engine::Vector3& at) {
        game::Collectable& c = game->InstantiateCollectable(kind, nullptr, true);
        c.transform.SetPosition(at);
        return c;
    }
    // Counts from SetUp on and is not reset here, so compare the values before and after an
    // action.
    std::size_t Vibrations() const { return haptics->calls.size(); }

    // Declared first and so destroyed last, which keeps the capture in place while the engine and
    // the game state are torn down.
    engine::LogCapture log;  // the shop's clips are not generated in the source tree: silence their warnings
    engine::Engine engine;
    engine::PhysicsWorld& physics = engine.Physics();
    FreshGameState state;  // after the engine: the game context goes first
    engine::RecordingHaptics* haptics = nullptr;
    game::Game* game = nullptr;
    engine::GameObject* playerObject = nullptr;
    game::Player* player = nullptr;
    game::HumanoidRig rig;

private:
    std::unique_ptr<engine::HapticsBackend> _previousHaptics;
};

}  // namespace testing_support
