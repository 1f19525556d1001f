// Whole stages played headless from a fresh save by a scripted finger on the input layer: the finger only
// presses and drags, and looks at the shop to decide where to walk next, as a person would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/LoopSystems.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/ItemTypeExtension.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/player/Collectable.h"
#include "game/player/Player.h"
#include "game/player/PlayerMove.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/ScalingButton.h"
#include "game/stage/WorldMapPanel.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"
#include "support/VirtualFinger.h"

namespace {

using engine::Vector3;
using game::ItemType;

// The west lane runs clear of the channel, the shelves and the customers' aisle; every trip goes out to it
// and along it, so no trip has to find its own way round the fittings.
constexpr float LaneX = -1.5f;
const Vector3 IdleSpot{LaneX, 0.0f, 6.4f};

class PlayStage : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(720, 1280);
        game = &testing_support::LoadShop(engine);
        player = engine.GetScene().FindWithTag("Player")->GetComponent<game::Player>();
        // Watched through a reference that clears itself: the next stage's load destroys this player.
        finger.onFrame = [this, watched = engine::Ref<game::Player>(player)] {
            if (!watched) return;
            if (watched->IsDown() && !_wasDown) ++stumbles;
            _wasDown = watched->IsDown();
        };
    }

    const engine::Transform& Walker() const { return player->transform; }
    int Carried(ItemType kind) const {
        const auto& items = player->State().stock->fieldItems;
        const auto i = static_cast<std::size_t>(game::ItemTypeExtension::GetFieldItemIndex(kind));
        return i < items.size() ? items[i] : 0;
    }
    int CarriedFieldItems() const {
        int n = 0;
        for (int c : player->State().stock->fieldItems) n += c;
        return n;
    }
    int Money() const { return player->State().stock->money; }

    // Out to the lane at the current trip's end, along it, and in to `target` from the lane at `laneZ`.
    bool Go(float laneZ, const std::vector<Vector3>& approach) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::vector<Vector3> path{{LaneX, 0.0f, _laneZ}, {LaneX, 0.0f, laneZ}};
            path.insert(path.end(), approach.begin(), approach.end());
            const bool walked = finger.WalkPath(Walker(), path);
            if (std::getenv("PLAY_TRACE") && !walked)
                std::printf("  stuck at %.2f %.2f going to %.2f %.2f\n", Walker().Position().x, Walker().Position().z,
                            path.back().x, path.back().z);
            if (walked) {
                _laneZ = laneZ;
                return true;
            }
            // Knocked down by a customer on the way: up again, then the whole way from here.
            finger.WaitUntil([this] { return !player->IsDown(); }, 5.0f);
        }
        return false;
    }

    // Whether a customer walks within `margin` of the segment from a to b (the floor plane).
    bool CustomerNear(const Vector3& a, const Vector3& b, float margin) {
        for (const auto& go : engine.GetScene().Objects()) {
            if (!go->ActiveInHierarchy() || !go->CompareTag("Customer")) continue;
            const Vector3 p = go->transform.Position();
            const engine::Vector2 ab{b.x - a.x, b.z - a.z}, ap{p.x - a.x, p.z - a.z};
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
            if (glm::length(ap - t * ab) < margin) return true;
        }
        return false;
    }

    const game::Bed* DirtyBed(bool carriedKindOnly) const {
        for (const auto& ref : game->BedList()) {
            const game::Bed* bed = ref.Get();
            if (!bed || !bed->gameObject.ActiveInHierarchy() || bed->IsBlank()) continue;
            if (!carriedKindOnly || Carried(bed->TargetItemType) > 0) return bed;
        }
        return nullptr;
    }

    // One decision: where to go next and what to do there. False when nothing could be done.
    bool Step() {
        // PLAY_TRACE=1 prints every decision, to see where a run goes wrong.
        if (std::getenv("PLAY_TRACE"))
            std::printf("t=%.1f at %.2f %.2f carried %d money %d waiting %d dirty %d down %d stumbles %d\n",
                        finger.Elapsed(), Walker().Position().x, Walker().Position().z, CarriedFieldItems(), Money(),
                        game->Cashier()->WaitingMoney(), DirtyBed(false) != nullptr, player->IsDown(), stumbles);
        const int goal = game->SalesGoal().empty() ? 0 : game->SalesGoal().front().second;
        const int sold = player->State().soldItems.empty() ? 0 : player->State().soldItems.front();
        if (Money() > 0 && Money() >= goal - sold) {
            if (!Go(-6.0f, {{3.5f, 0.0f, -8.4f}})) return false;
            return finger.WaitUntil([this] { return Money() == 0 || game->StageIsCleared(); }, 20.0f);
        }
        if (game->Cashier()->WaitingMoney() > 0) {
            // From the east end of the counter, clear of the customers, who pay at its north side.
            if (!Go(6.4f, {{4.3f, 0.0f, 6.0f}, {4.3f, 0.0f, 7.6f}})) return false;
            return finger.WaitUntil([this] { return game->Cashier()->WaitingMoney() == 0; }, 3.0f);
        }
        if (const game::Bed* bed = DirtyBed(true)) {
            const Vector3 at = bed->transform.Position();
            // The customer who left it dirty walks out the way the player comes in: let them pass.
            finger.WaitUntil(
                [&] {
                    return !CustomerNear({LaneX, 0.0f, 9.6f}, {at.x, 0.0f, 9.6f}, 2.0f) &&
                           !CustomerNear({at.x, 0.0f, 9.6f}, at, 2.0f);
                },
                15.0f);
            if (!Go(9.6f, {{at.x, 0.0f, 9.6f}, {at.x, 0.0f, at.z - 1.2f}})) return false;
            // Away at once: the customer it calls will walk in here.
            return Go(IdleSpot.z, {});
        }
        if (const game::Bed* bed = DirtyBed(false); bed && CarriedFieldItems() < player->State().maxTotalStock) {
            const int index = game::ItemTypeExtension::GetFieldItemIndex(bed->TargetItemType);
            engine::GameObject* server = game->itemServers.at(static_cast<std::size_t>(index)).Get();
            const Vector3 at = server->transform.Position();
            if (!Go(-6.0f, {{at.x, 0.0f, at.z - 0.9f}})) return false;
            const int capacity = player->State().maxTotalStock;
            return finger.WaitUntil([this, capacity] { return CarriedFieldItems() >= capacity; }, 15.0f);
        }
        // Nothing to do until a customer pays or gets up: wait beside the lane, off every customer's way.
        if (glm::distance(Walker().Position(), IdleSpot) > 0.5f && !Go(IdleSpot.z, {})) return false;
        finger.Seconds(0.5f);
        return true;
    }

    testing_support::ShopEnvironment environment;
    engine::Engine engine;
    engine::NullRenderer renderer;
    engine::LoopSystems systems{engine, renderer};
    testing_support::VirtualFinger finger{engine};
    game::Game* game = nullptr;
    game::Player* player = nullptr;
    int stumbles = 0;

private:
    float _laneZ = -6.0f;
    bool _wasDown = false;
};

TEST_F(PlayStage, StageOneIsPlayedFromAFreshSaveToItsClearAndTheRecordNamesStageTwo) {
    ASSERT_EQ(game->NowStageNum(), 1);
    finger.Seconds(0.5f);
    finger.Tap({0.5f, 0.5f});  // any press closes the start card
    ASSERT_TRUE(player->playerMove->InputEnabled());

    int failures = 0;
    while (!game->StageIsCleared() && finger.Elapsed() < 900.0f && failures < 5)
        if (!Step()) ++failures;
    ASSERT_TRUE(game->StageIsCleared()) << "after " << finger.Elapsed() << " s, " << failures << " trips failed, money "
                                        << Money() << ", sold " << player->State().soldItems.front();
    const auto record = nlohmann::json::parse(engine::PlayerPrefs::GetString("PermanentStore"));
    EXPECT_EQ(record.at("stageIndex"), 1) << "the stored record names the second stage";

    // On to the next stage as a player does: the clear card's button, then the map's.
    ASSERT_TRUE(finger.WaitUntil([this] { return game->gameClearPanel->IsOpen(); }, 3.0f));
    finger.Seconds(1.0f);  // the stamp lands
    ASSERT_TRUE(finger.TapElement(game->gameClearPanel->nextStageButton->gameObject));
    ASSERT_TRUE(game->worldMapPanel->IsOpen());
    engine::GameObject* go = nullptr;
    for (engine::Button* b : game->worldMapPanel->gameObject.GetComponentsInChildren<engine::Button>())
        go = &b->gameObject;
    ASSERT_NE(go, nullptr);
    const engine::Ref<game::Game> cleared(game);
    ASSERT_TRUE(finger.TapElement(*go));
    finger.Frames(2);
    EXPECT_FALSE(cleared) << "the shop was built again";
    game::Game* next = engine.GetScene().FindWithTag("GameController")->GetComponent<game::Game>();
    EXPECT_EQ(next->NowStageNum(), 2);
    EXPECT_TRUE(next->gameStartPanel->IsOpen());
    RecordProperty("seconds", std::to_string(finger.Elapsed()));
    RecordProperty("stumbles", std::to_string(stumbles));
}

}  // namespace

namespace {

// Every stage from a save that names it: its own shelves, customers and goal, and a bed that wants one of
// the stage's kinds.
TEST(PlayStages, EveryStageStartsWithItsOwnKindsCustomersAndGoal) {
    const nlohmann::json level =
        nlohmann::json::parse(std::ifstream(std::string(LINENDASH_SOURCE_DIR) + "/assets/levels/shop.json"));
    const nlohmann::json stages = nlohmann::json::parse(
        std::ifstream(std::string(LINENDASH_SOURCE_DIR) + "/assets/TextAssets/Master/stages.json"));
    ASSERT_EQ(level.at("_stageItemList").size(), 20u);
    for (int stageIndex = 1; stageIndex < 20; ++stageIndex) {
        SCOPED_TRACE(testing::Message() << "stage " << stageIndex + 1);
        testing_support::ShopEnvironment environment;
        // A record of an older schema keeps only its stage: the stage starts fresh.
        std::string record = R"({"schemeVersion":"0.1","stageIndex":)";
        record += std::to_string(stageIndex);
        record += "}";
        engine::PlayerPrefs::SetString("PermanentStore", record);
        engine::Engine engine;
        engine::Screen::SetSize(720, 1280);
        game::Game& game = testing_support::LoadShop(engine);
        ASSERT_EQ(game.NowStageNum(), stageIndex + 1);

        std::set<int> kinds;
        for (int k : level.at("_stageItemList").at(static_cast<std::size_t>(stageIndex))) kinds.insert(k);
        std::set<int> shelves;
        for (std::size_t i = 0; i < game.itemServers.size(); ++i)
            if (game.itemServers[i] && game.itemServers[i]->ActiveSelf()) shelves.insert(101 + static_cast<int>(i));
        EXPECT_EQ(shelves, kinds) << "the shelves that are out";

        std::vector<int> customers;
        for (int n : level.at("_stageCustomerList").at(static_cast<std::size_t>(stageIndex))) customers.push_back(n);
        EXPECT_EQ(game.CustomerNumList(), customers);

        const int goal = stages.at("payload").at(static_cast<std::size_t>(stageIndex)).at("goalMoneyNumber");
        ASSERT_EQ(game.SalesGoal().size(), 1u);
        EXPECT_EQ(game.SalesGoal().front().second, goal);

        int dirty = 0;
        for (const auto& ref : game.BedList()) {
            const game::Bed* bed = ref.Get();
            if (!bed || !bed->gameObject.ActiveInHierarchy() || bed->IsBlank()) continue;
            ++dirty;
            EXPECT_TRUE(kinds.count(static_cast<int>(bed->TargetItemType))) << "a bed wants a kind not on offer";
        }
        EXPECT_GE(dirty, 1) << "nothing to serve at the start";
    }
}

}  // namespace
