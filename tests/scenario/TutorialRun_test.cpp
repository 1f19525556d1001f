// The first stage's tutorial followed from a fresh save by a scripted finger that only presses and drags:
// it closes the start card, walks to the linen the circle shows, serves the first bed, takes the first money
// at the cashier and pays for the second bed room and the linen room, and the record says the tutorial is done.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/LoopSystems.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/contribution/ContributionArea.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/ItemTypeExtension.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/stage/Tutorial.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"
#include "support/VirtualFinger.h"

namespace {

using engine::Vector3;

// A lane clear of the channel, the shelves and the customers' aisle: every trip goes out to it and along it.
constexpr float LaneX = -1.5f;

class TutorialRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(720, 1280);
        game = &testing_support::LoadShop(engine);
        player = engine.GetScene().FindWithTag("Player")->GetComponent<game::Player>();
        tutorial = engine.GetScene().FindObjectOfType<game::Tutorial>();
        ASSERT_NE(tutorial, nullptr);
        finger.onFrame = [this] {
            steps.insert(tutorial->Step());
            if (tutorial->Step() == 2 && tutorial->Instruction1->ActiveInHierarchy()) sawInstruction = true;
            if (!tutorial->IsEnabled() && tutorial->Step() == 5 && !doneAt) doneAt = finger.Elapsed();
        };
    }

    const engine::Transform& Walker() const { return player->transform; }
    int Money() const { return player->State().stock->money; }
    int Carried() const {
        int n = 0;
        for (int c : player->State().stock->fieldItems) n += c;
        return n;
    }
    game::OpenConditionController& Area(std::size_t i) const { return *game->OpenConditions().at(i); }
    Vector3 PaySpot(std::size_t i) const {
        for (engine::Transform* c : Area(i).transform.Children())
            if (c->gameObject.GetComponent<game::ContributionArea>()) return c->Position();
        return Area(i).transform.Position();
    }

    // Out to the lane, along it to `laneZ`, then in along `approach`; once more after a camera visit that
    // held the player still on the way.
    bool Go(float laneZ, const std::vector<Vector3>& approach) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::vector<Vector3> path{{LaneX, 0.0f, _laneZ}, {LaneX, 0.0f, laneZ}};
            path.insert(path.end(), approach.begin(), approach.end());
            if (finger.WalkPath(Walker(), path)) {
                _laneZ = laneZ;
                return true;
            }
            finger.WaitUntil([this] { return !game->IsFocusing() && !player->IsDown(); }, 5.0f);
        }
        return false;
    }

    const game::Bed* DirtyBed() const {
        for (const auto& ref : game->BedList()) {
            const game::Bed* bed = ref.Get();
            if (bed && bed->gameObject.ActiveInHierarchy() && !bed->IsBlank()) return bed;
        }
        return nullptr;
    }

    // One decision of the finger's player; false when the trip could not be made.
    bool Step() {
        if (std::getenv("PLAY_TRACE"))
            std::printf("t=%.1f step %d at %.2f %.2f carried %d money %d waiting %d\n", finger.Elapsed(),
                        tutorial->Step(), Walker().Position().x, Walker().Position().z, Carried(), Money(),
                        game->Cashier()->WaitingMoney());
        // The rooms the tutorial wants opened, each once there is money enough for it.
        for (std::size_t area : {std::size_t{1}, std::size_t{2}}) {
            if (Area(area).IsOpen() || Money() < Area(area).MoneyNum) continue;
            const Vector3 at = PaySpot(area);
            if (!Go(at.z < 0.0f ? -6.0f : 9.6f, {{at.x, 0.0f, at.z < 0.0f ? -6.0f : 9.6f}, at})) return false;
            finger.WaitUntil([this, area] { return Area(area).IsOpen() || Money() == 0; }, 20.0f);
            return Go(at.z < 0.0f ? -6.0f : 9.6f, {});
        }
        if (game->Cashier()->WaitingMoney() > 0) {
            if (!Go(6.4f, {{4.3f, 0.0f, 6.0f}, {4.3f, 0.0f, 7.6f}})) return false;
            return finger.WaitUntil([this] { return game->Cashier()->WaitingMoney() == 0; }, 3.0f);
        }
        const game::Bed* bed = DirtyBed();
        if (bed && Carried() > 0) {
            const Vector3 at = bed->transform.Position();
            if (!Go(9.6f, {{at.x, 0.0f, 9.6f}, {at.x, 0.0f, at.z - 1.2f}})) return false;
            return Go(6.4f, {});
        }
        if (bed) {
            const Vector3 shelf = game->itemServers.at(0)->transform.Position();
            if (!Go(-6.0f, {{shelf.x, 0.0f, shelf.z - 0.9f}})) return false;
            return finger.WaitUntil([this] { return Carried() >= player->State().maxTotalStock; }, 15.0f);
        }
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
    game::Tutorial* tutorial = nullptr;
    std::set<int> steps;
    bool sawInstruction = false;
    float doneAt = 0.0f;

private:
    float _laneZ = -6.0f;
};

TEST_F(TutorialRun, AFreshSaveFollowsTheTutorialToItsEndByTouchAlone) {
    ASSERT_EQ(game->NowStageNum(), 1);
    finger.Seconds(1.5f);  // past the skip check: nothing is done yet, so the tutorial waits for the card
    EXPECT_TRUE(tutorial->IsEnabled());
    EXPECT_FALSE(tutorial->Instruction1->ActiveInHierarchy()) << "nothing shows under the start card";
    finger.Tap({0.5f, 0.5f});  // any press closes the start card
    finger.Frames(2);
    EXPECT_EQ(tutorial->Step(), 2);
    EXPECT_TRUE(game->IsFocusing()) << "the camera shows the circle";

    int failures = 0;
    while (tutorial->IsEnabled() && finger.Elapsed() < 600.0f && failures < 5)
        if (!Step()) ++failures;
    ASSERT_FALSE(tutorial->IsEnabled()) << "after " << finger.Elapsed() << " s at step " << tutorial->Step() << ", "
                                        << failures << " trips failed";
    for (int step : {2, 3, 4, 5}) EXPECT_TRUE(steps.count(step)) << "never at step " << step;
    EXPECT_TRUE(sawInstruction);
    EXPECT_TRUE(Area(1).IsOpen() && Area(2).IsOpen());

    auto& store = game::PermanentStore::Instance();
    EXPECT_TRUE(store.customerMove.isTutorial);
    ASSERT_TRUE(store.stageTutorialClearFlags.has_value());
    EXPECT_TRUE(store.stageTutorialClearFlags->at(0));
    // What the periodic save wrote.
    finger.Seconds(1.1f);
    const auto record = nlohmann::json::parse(engine::PlayerPrefs::GetString("PermanentStore"));
    EXPECT_EQ(record.at("stageTutorialClearFlags").at(0), true);
    EXPECT_EQ(record.at("customerMove").at("isTutorial"), true);
}

}  // namespace
