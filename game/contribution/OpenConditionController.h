// An unlockable area: paid for with money, perhaps after a player grade; when it opens it shows its finished
// model, reveals the next areas, brings its bed into service and shows the player what appeared.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/contribution/BaseContributable.h"
#include "game/customers/Bed.h"

namespace game {

class Game;
class CustomerMove;
class OpenConditionState;

class OpenConditionController : public BaseContributable {
    ENGINE_COMPONENT(OpenConditionController, BaseContributable)
public:
    // One step of the grade table: what it unlocks, the level shown for it, and what it costs.
    struct GradeUpRow {
        GradeUpTarget target = GradeUpTarget::None;
        int grade = 0;
        Requirements required;
    };

    // --- Scene configuration
    int MoneyNum = 0;           // money the area costs; 0: open from the start
    int TargetPlayerGrade = 0;  // player grade to reach before paying, 0 to 3 (0: none)
    engine::Ref<engine::GameObject> unOpenModel, completeModel;
    std::vector<engine::Ref<engine::Transform>> effectTransforms;  // where the effects play at each grade-up
    int areaNum = 0;                                               // for the attribution events (1 to 3)
    std::vector<engine::Ref<engine::GameObject>> nextAreas;        // activated when the area opens
    engine::Ref<engine::Transform> nextAreaFocusTransform;
    engine::Ref<game::Bed> Bed;  // the bed this area brings into service, if any

    static constexpr float FOCUS_SECONDS = 2.0f;

    int OpenConditionIndex = 0;  // set by the stage controller's set-up; selects the stored state

    // --- Contributable
    std::vector<Requirements> RequiredContributions() const override;
    std::vector<Step> GradeUpTargets() const override;
    void OnGradeUp(int newGrade) override;
    bool IsContributable() const override;

    bool IsOpen() const { return _started && IsMaxGrade(); }

    // The attribution call for an opening in that stage of that area, or none.
    using TrackerCall = void (*)();
    static TrackerCall AreaOpenEvent(int stageNum, int areaNum);

    void Start() override;

protected:
    BaseContributableState* ContributableState() const override;

private:
    static std::vector<GradeUpRow> ConstructGradeUpTargetsTable(int target, int Money);
    OpenConditionState* State() const;
    void ShowOpen();

    std::vector<GradeUpRow> _gradeUpTargets;
    std::vector<engine::Vector3> _effectPositions;
    engine::Ref<Game> _gameScript;
    engine::Ref<CustomerMove> _customerMoveScript;
    bool _started = false;
};

}  // namespace game
