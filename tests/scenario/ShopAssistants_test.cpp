// The real shop left to its assistants: on the first stage with six rooms open in the save they keep every
// bed served for ten minutes while the player stands where it started, and on the second they get going at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/GameContext.h"
#include "game/customers/Bed.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"

namespace {

using namespace game;

TEST(ShopAssistants, TwoAssistantsKeepSixOpenBedsServedForTenMinutes) {
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    engine::LogCapture log;
    engine::Random::InitState(7);
    int rooms = 0;
    {
        // The run before opened every room that has a bed.
        engine::Engine before;
        GameContext beforeGame;
        Game& game = testing_support::LoadShop(before);
        PermanentStore& store = PermanentStore::Instance();
        ASSERT_EQ(store.stageIndex, 0);
        for (std::size_t i = 0; i < game.openConditions.size(); ++i)
            if (game.openConditions[i] && game.openConditions[i]->Bed) {
                store.openConditions[i].grade = store.openConditions[i].maxGrade;
                ++rooms;
            }
        store.Save();
    }
    ASSERT_EQ(rooms, 6);
    GameContext relaunch;
    Game& game = testing_support::LoadShop(engine);
    auto* surface = engine::NavMeshSurface::Find();
    ASSERT_NE(surface, nullptr);
    auto* player = engine.GetScene().FindWithTag("Player")->GetComponent<Player>();
    const engine::Vector3 playerAt = player->transform.Position();
    ASSERT_EQ(game.assistants.size(), 2u);

    const std::size_t beds = game.BedList().size();
    std::vector<int> served(beds, 0);
    std::vector<bool> wasBlank(beds, false);
    std::vector<float> dirtySince(beds, 0.0f);
    float longestDirty = 0.0f;
    constexpr float Step = 1.0f / 60.0f;
    const int frames = 10 * 60 * 60;
    for (int f = 0; f < frames; ++f) {
        engine.Frame(Step);
        const float now = static_cast<float>(f + 1) * Step;
        for (std::size_t i = 0; i < beds; ++i) {
            const Bed& bed = *game.BedList()[i];
            if (!bed.gameObject.ActiveInHierarchy()) continue;
            if (bed.IsBlank() && !wasBlank[i]) ++served[i];
            if (!bed.IsBlank() && wasBlank[i]) dirtySince[i] = now;
            if (!bed.IsBlank()) longestDirty = std::max(longestDirty, now - dirtySince[i]);
            wasBlank[i] = bed.IsBlank();
        }
    }

    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
    EXPECT_TRUE(surface->IsBaked());
    int open = 0;
    for (std::size_t i = 0; i < beds; ++i) {
        if (!game.BedList()[i]->gameObject.ActiveInHierarchy()) continue;
        ++open;
        // Two carriers of two items each share six beds: a bed waits half a minute or so per round.
        EXPECT_GE(served[i], 8) << "bed " << i;
    }
    EXPECT_EQ(open, 6);
    // Each assistant picks its next bed at random among the nearest, so a bed may sit out a few rounds.
    EXPECT_LT(longestDirty, 180.0f) << "no bed is left waiting for good";
    EXPECT_LT(glm::distance(player->transform.Position(), playerAt), 0.01f) << "the player did not move";
    EXPECT_EQ(player->Backpack().size(), 0u);
}

// The second stage from a fresh start, nobody touching the screen: both assistants start in front of their
// own shelves, which they reach through the one gap between them, and the stage's dirty bed gets served.
TEST(ShopAssistants, BothSecondStageAssistantsReachTheirShelvesAndServeFromTheStart) {
    testing_support::ShopEnvironment environment;
    engine::PlayerPrefs::SetString("PermanentStore", R"({"schemeVersion":"0.1","stageIndex":1})");
    engine::Engine engine;
    engine::LogCapture log;
    Game& game = testing_support::LoadShop(engine);
    ASSERT_EQ(game.NowStageNum(), 2);
    ASSERT_EQ(game.assistants.size(), 2u);

    std::vector<float> firstLoad(game.assistants.size(), -1.0f);
    float firstDelivery = -1.0f;
    std::vector<int> carried(game.assistants.size(), 0);
    constexpr float Step = 1.0f / 60.0f;
    for (int f = 0; f < 60 * 60 && firstDelivery < 0.0f; ++f) {
        engine.Frame(Step);
        const float now = static_cast<float>(f + 1) * Step;
        for (std::size_t i = 0; i < carried.size(); ++i) {
            const int items = game.assistants[i]->TotalFieldItems();
            if (items > carried[i] && firstLoad[i] < 0.0f) firstLoad[i] = now;
            if (items < carried[i] && firstDelivery < 0.0f) firstDelivery = now;
            carried[i] = items;
        }
    }
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
    // A few metres round a shelf at 2 m/s, after the second's wait every assistant takes when it appears.
    for (std::size_t i = 0; i < firstLoad.size(); ++i) {
        EXPECT_GT(firstLoad[i], 0.0f) << "assistant " << i << " never reached its shelf";
        EXPECT_LT(firstLoad[i], 10.0f) << "assistant " << i;
    }
    // Then about fifteen metres to the bed.
    EXPECT_GT(firstDelivery, 0.0f) << "nobody served the bed";
    EXPECT_LT(firstDelivery, 30.0f);
}

}  // namespace
