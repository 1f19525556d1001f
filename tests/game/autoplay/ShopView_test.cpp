// The bot finds the pay spots and the ladder's ends through their tags: a shop that put one on an untagged
// object would hide it from the bot, which would then play a different game from a person's.
#include "game/autoplay/ShopView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/contribution/ContributionArea.h"
#include "game/player/Climb.h"
#include "support/ShopFixture.h"

namespace {

TEST(ShopView, SeesEveryPaySpotAndLadderEndAWalkOverTheShopFinds) {
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    testing_support::LoadShop(engine);
    engine::Scene& scene = engine.GetScene();
    // Every object on, so what only shows later (areas beyond the first, the ladder) is counted too.
    for (const auto& o : scene.Objects()) o->SetActive(true);

    std::vector<engine::Vector3> walked;
    for (const game::ContributionArea* area : scene.FindObjectsOfType<game::ContributionArea>())
        if (area->contributeTarget.Get()) walked.push_back(area->transform.Position());
    ASSERT_FALSE(walked.empty());
    const game::autoplay::ShopView view = game::autoplay::ShopView::Look(scene, engine.GetInput());
    std::vector<engine::Vector3> seen;
    for (const auto& area : view.areas) seen.push_back(area.payPoint);
    EXPECT_EQ(seen, walked);

    const auto climbs = scene.FindObjectsOfType<game::Climb>();
    ASSERT_EQ(climbs.size(), 2u);
    ASSERT_TRUE(view.ladder.has_value());
    for (const game::Climb* climb : climbs)
        EXPECT_EQ(climb->isClimb ? view.ladder->from : view.ladder->to, climb->transform.Position());
}

}  // namespace
