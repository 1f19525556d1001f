// The balloon over a contribution area: what the area's next step still needs, one row per kind, on a
// background sized to the rows; a level label for a higher level, or the icon of the player grade awaited.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GradeUpTarget.h"
#include "game/core/ItemType.h"
#include "game/player/ItemCountRow.h"
#include "game/stage/SmoothScaler.h"

namespace game {

class Game;

class ContributionBalloon : public engine::Component {
    ENGINE_COMPONENT(ContributionBalloon, engine::Component)
public:
    using Remains = std::vector<std::pair<ItemType, int>>;

    // --- Scene configuration
    engine::Ref<engine::Image> iconPlayerGrade2, iconPlayerGrade3;  // hidden whenever shown
    std::vector<engine::Ref<engine::Image>> iconsMillByGrade, iconsDonutsFactoryByGrade, iconDonuts;
    engine::Ref<engine::Text> gradeText;
    // Entry n - 1 fits n rows.
    std::vector<engine::Ref<engine::Image>> balloonsPlain, balloonsForGradeUp, balloonsForFacility;
    std::vector<engine::Ref<ItemCountRow>> itemCountRows;
    std::vector<engine::Vector4> colorsByGrade;                        // label colour by level number
    std::vector<engine::Ref<engine::Image>> iconRequiredPlayerGrades;  // player grade 1, 2 and 3

    static constexpr const char* LEVEL_FORMAT = "LEVEL<size=140%>{0}</size>";
    static constexpr engine::Vector4 DefaultLevelColour{0.972549f, 0.3764706f, 0.3764706f, 1.0f};

    // Rebuilds the whole balloon for a step; `remains` in requirement order. An unknown target is
    // std::out_of_range "target".
    void Show(GradeUpTarget target, int grade, const Remains& remains);
    void UpdateRequiredCounts(const Remains& remains);
    void Hide();
    void Expand();
    void Shrink();

    float ShrinkRatio() const { return _shrinkRatio; }

    void OnEnable() override;

private:
    void HideAllObjects();

    engine::Ref<Game> _gameScript;
    engine::Ref<SmoothScaler> _smoothScaler;
    float _shrinkRatio = 1.0f;
};

}  // namespace game
