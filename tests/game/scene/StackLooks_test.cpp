// The carried stack's drawn motion: items land with a squash and the column sways behind the player's push,
// while every item stays exactly in the slot the stack's layout gives it.
#include <gtest/gtest.h>

#include "game/scene/StackLooks.h"
#include "support/PlayerFixture.h"

namespace {

using engine::Vector3;

// Compares two transforms for each carried item: its own, which must stay in the layout's slot,
// and its look, which is free to squash and lean.
class StackLooksTest : public testing_support::PlayerFixture {
protected:
    void BeforeStart() override { looks = &playerObject->AddComponent<game::StackLooks>(); }
    engine::Transform& LookAt(int index) const {
        engine::Transform* look = game::StackLooks::LookOf(At(index)->transform);
        EXPECT_NE(look, nullptr);
        return *look;
    }
    // A slot depends on the item's index and on the height of the whole stack, so the expected
    // places are worked out anew at each call.
    void ExpectLayoutKept() const {
        const int h = player->StackHeight();
        for (int i = 0; i < static_cast<int>(player->Backpack().size()); ++i)
            EXPECT_LT(glm::length(At(i)->transform.LocalPosition() - game::Player::SlotPosition(i, h)), 1e-5f)
                << "item " << i << " left its slot";
    }
    game::StackLooks* looks = nullptr;
};

TEST_F(StackLooksTest, AnItemLandsWithASquashThatDiesAway) {
    Put({A, A, B});
    // Starts at the undistorted height, so only a real flattening lowers it.
    float flattest = 1.0f;
    for (int f = 0; f < 10; ++f) {
        engine.Run(1, Step);
        flattest = std::min(flattest, LookAt(2).LocalScale().y);
    }
    EXPECT_LT(flattest, 0.85f) << "it lands flattened";
    engine.Run(30, Step);
    EXPECT_NEAR(LookAt(2).LocalScale().y, 1.0f, 1e-6f) << "and ends as built";
    ExpectLayoutKept();
}

TEST_F(StackLooksTest, TheColumnSwaysBehindAPushAndSettlesWhileTheLayoutStays) {
    Put({A, A, A, A});  // a column of four at grade 0
    // Lets the landing squash pass, so that only the sway is left to measure.
    engine.Run(40, Step);
    // A quick start to the east: the stack leans back, west, the top more than the bottom.
    float topLean = 0.0f, bottomLean = 0.0f;
    for (int f = 1; f <= 12; ++f) {
        // The square makes a steady acceleration: 0.004, 0.016, 0.036, so each step is 0.008
        // longer than the one before.
        playerObject->transform.SetPosition({0.004f * static_cast<float>(f * f), 0.0f, 0.0f});
        engine.Run(1, Step);
        ExpectLayoutKept();
        // Measured from the item's own place in the world, which takes the player's travel out of
        // the figure.
        topLean = std::min(topLean, LookAt(3).Position().x - At(3)->transform.Position().x);
        bottomLean = std::min(bottomLean, LookAt(0).Position().x - At(0)->transform.Position().x);
    }
    EXPECT_LT(topLean, -0.02f) << "the column leans against the push";
    // Both leans are negative, so "less than" means further back: if the bottom is at -0.01, the
    // top must be beyond -0.02.
    EXPECT_LT(topLean, bottomLean * 2.0f) << "the higher levels lean more";
    EXPECT_LE(-topLean, looks->maxLean * 4.0f + 1e-4f) << "a lean, never a fall";
    engine.Run(150, Step);
    EXPECT_LT(glm::length(LookAt(3).LocalPosition()), 0.005f) << "at rest it stands straight again";
    ExpectLayoutKept();
}

TEST_F(StackLooksTest, AnItemThatLeavesTheStackGetsItsLookBack) {
    Put({A, B});
    for (int f = 1; f <= 8; ++f) {
        playerObject->transform.SetPosition({0.0f, 0.0f, 0.01f * static_cast<float>(f * f)});
        engine.Run(1, Step);
    }
    game::Collectable* top = At(1);
    engine::Transform* look = game::StackLooks::LookOf(top->transform);
    ASSERT_NE(look, nullptr);
    // The look must be off its place before the pop, or finding it at zero afterwards would prove
    // nothing.
    ASSERT_GT(glm::length(look->LocalPosition()), 1e-4f);
    ASSERT_EQ(player->PopItem(B), top);
    engine.Run(1, Step);
    EXPECT_EQ(look->LocalPosition(), Vector3(0.0f));
    EXPECT_EQ(look->LocalScale(), Vector3(1.0f));
}

}  // namespace
