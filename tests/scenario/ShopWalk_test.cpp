// The real shop walked by a scripted finger: walls hold, the ladder takes the player up, the bridge crosses
// the channel that stops a walker elsewhere.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "game/GameSetup.h"
#include "game/player/PlayerMove.h"
#include "game/scene/ShopLevel.h"
#include "support/FreshGameState.h"
#include "support/ShopFixture.h"

using namespace game;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float Step = 1.0f / 60.0f;

class ShopWalk : public ::testing::Test {
protected:
    void SetUp() override {
        input.SetScreenSize({720.0f, 1280.0f});
        game::RegisterScenes(engine);
        ASSERT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
        level = ShopLevel::Load();
        player = engine.GetScene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        move = player->GetComponent<PlayerMove>();
        engine.Run(2, Step);
        move->SetEnabled(true);                      // the start panel would hold the player until it closes
        testing_support::PutTutorialBehind(engine);  // a press closes the panel, and the tutorial's focus would hold it
    }
    void Teleport(const Vector3& at) {
        player->transform.SetPosition(at);
        engine.Run(2, Step);
    }
    // Holds a full drag in screen direction `dir` (x right, y up) for `seconds`, then lets go.
    void Walk(Vector2 dir, float seconds) {
        const Vector2 centre(360.0f, 640.0f);
        input.FeedMouseButton(true, centre);
        engine.Frame(Step);
        input.FeedMouseMotion(centre + glm::normalize(dir) * 400.0f);
        engine.Run(static_cast<int>(seconds / Step), Step);
        input.FeedMouseButton(false, centre + glm::normalize(dir) * 400.0f);
        engine.Run(30, Step);
    }
    Vector3 Position() const { return player->transform.Position(); }

    engine::Engine engine;
    testing_support::FreshGameState state;
    engine::Input& input = engine.GetInput();
    ShopLevel level;
    engine::GameObject* player = nullptr;
    PlayerMove* move = nullptr;
};

TEST_F(ShopWalk, TheOuterWallsHoldThePlayerIn) {
    Teleport({0.0f, 0.0f, -13.0f});
    Walk({0.0f, -1.0f}, 3.0f);  // toward the camera: south, into the wall
    EXPECT_GT(Position().z, -level.floorSize.y * 0.5f);
    EXPECT_LT(Position().z, -level.floorSize.y * 0.5f + 1.0f);
}

TEST_F(ShopWalk, TheLadderTakesThePlayerUpToTheLoftAndBack) {
    Teleport(level.ladderBottom + Vector3(0.0f, 0.0f, -1.5f));
    Walk({0.0f, 1.0f}, 2.5f);  // north, onto the foot and up while the drag points forward
    EXPECT_NEAR(Position().y, level.ladderTop.y, 0.05f);
    EXPECT_FALSE(move->Climbing());
    // Walking on along the loft keeps the player up there.
    Walk({0.0f, 1.0f}, 0.6f);
    EXPECT_NEAR(Position().y, level.ladderTop.y, 0.05f);
    // Back onto the top entry: down again.
    Walk({0.0f, -1.0f}, 3.0f);
    EXPECT_NEAR(Position().y, 0.0f, 0.05f);
}

TEST_F(ShopWalk, TheBridgeCrossesTheChannelThatStopsAWalkerBesideIt) {
    const Vector3 from = level.bridgeFrom, to = level.bridgeTo;
    // Beside the bridge the channel stops the player short of the far side.
    Teleport(from + Vector3(-3.0f, 0.0f, -1.0f));
    Walk({0.0f, 1.0f}, 1.5f);
    EXPECT_LT(Position().z, to.z - 0.5f);
    EXPECT_EQ(player->Layer(), PlayerMove::NORMAL_LAYER);
    // On the bridge it gets across, on the bridge layer while there and back on the normal one after.
    Teleport(from + Vector3(0.0f, 0.0f, -1.0f));
    Walk({0.0f, 1.0f}, 1.5f);
    EXPECT_GT(Position().z, to.z);
    EXPECT_EQ(player->Layer(), PlayerMove::NORMAL_LAYER);
}

}  // namespace
