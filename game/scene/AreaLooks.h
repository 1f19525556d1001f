// The unlockable areas of the shop: their closed and finished looks, payment spots, balloons and beds.
#pragma once

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/contribution/ContributionArea.h"
#include "game/contribution/ContributionBalloon.h"
#include "game/contribution/OpenConditionController.h"
#include "game/scene/ShopLevel.h"

namespace game::AreaLooks {

struct BuiltArea {
    OpenConditionController* open = nullptr;
    ContributionArea* pay = nullptr;
};

// One area under its own root; `bedNumber` counts the beds built so far, for their names.
BuiltArea Build(engine::Scene& scene, const ShopLevel::Area& area, std::size_t index, int& bedNumber);
// What each area reveals when it opens: the payment spots of its next areas, which stay hidden until then.
// The camera's focus on opening takes in the area and what it reveals.
void LinkNextAreas(engine::Scene& scene, const ShopLevel& level, const std::vector<BuiltArea>& areas);
// A balloon with up to `rows` rows, hidden until its area shows it.
ContributionBalloon& BuildBalloon(engine::Scene& scene, engine::Transform& parent, const engine::Vector3& position,
                                  int rows = 2);

}  // namespace game::AreaLooks
