/*
 * Runs an area from closed to open over a small grade table built from its cost and the player
 * grade it asks for. Start builds the table, writes the top grade into the stored record and shows
 * the area as that record says. OnGradeUp then plays the effects for each step and does the
 * opening work only at the top one. The grade itself lives in the permanent store, which is how an
 * area opened earlier comes back open.
 */
#include "game/contribution/OpenConditionController.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Scene.h"
#include "game/customers/CustomerMove.h"
#include "game/publishing/PlayEventTracker.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}
}  // namespace

// Rows 0 and 1 are never steps (every stage starts an area at grade 1); they keep row numbers equal to grades.
std::vector<OpenConditionController::GradeUpRow> OpenConditionController::ConstructGradeUpTargetsTable(int target,
                                                                                                       int Money) {
    // A row's position is the grade it leads to. Target 2 with Money 50 gives None, None,
    // OpenCondition2, SelfGrade for 50, so the top grade is 3; target 0 leaves the condition row
    // out and the top grade is 2.
    std::vector<GradeUpRow> rows;
    rows.push_back({GradeUpTarget::None, 0, {}});
    rows.push_back({GradeUpTarget::None, 0, {}});
    switch (target) {
        case 1:
            rows.push_back({GradeUpTarget::OpenCondition1, 1, {}});
            break;
        case 2:
            rows.push_back({GradeUpTarget::OpenCondition2, 1, {}});
            break;
        case 3:
            rows.push_back({GradeUpTarget::OpenCondition3, 1, {}});
            break;
        default:
            break;
    }
    // A cost below 1 leaves the requirements empty, but the SelfGrade row is still added, so the
    // table has at least three rows.
    if (Money >= 1)
        rows.push_back({GradeUpTarget::SelfGrade, 1, {{ItemType::Money, Money}}});
    else
        rows.push_back({GradeUpTarget::SelfGrade, 1, {}});
    return rows;
}

// Built row by row like GradeUpTargets, so the same index in both lists means the same step.
std::vector<BaseContributable::Requirements> OpenConditionController::RequiredContributions() const {
    std::vector<Requirements> out;
    out.reserve(_gradeUpTargets.size());
    for (const GradeUpRow& row : _gradeUpTargets) out.push_back(row.required);
    return out;
}

std::vector<BaseContributable::Step> OpenConditionController::GradeUpTargets() const {
    std::vector<Step> out;
    out.reserve(_gradeUpTargets.size());
    for (const GradeUpRow& row : _gradeUpTargets) out.emplace_back(row.target, row.grade);
    return out;
}

OpenConditionState* OpenConditionController::State() const {
    // Before Start the top grade has not been written to the record, so no state is given out.
    // Afterwards the record is looked up on each call and no pointer into the store's list is
    // kept.
    if (!_started) return nullptr;
    auto& areas = PermanentStore::Instance().openConditions;
    return OpenConditionIndex >= 0 && OpenConditionIndex < static_cast<int>(areas.size())
               ? &areas[static_cast<std::size_t>(OpenConditionIndex)]
               : nullptr;
}

BaseContributableState* OpenConditionController::ContributableState() const {
    return State();
}

bool OpenConditionController::IsContributable() const {
    return _gameScript && !IsMaxGrade();
}

void OpenConditionController::Start() {
    engine::Scene& scene = GetScene();
    if (engine::GameObject* go = scene.FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    if (engine::GameObject* go = scene.FindWithTag("CustomerMove"))
        _customerMoveScript = go->GetComponent<CustomerMove>();

    const auto& areas = PermanentStore::Instance().openConditions;
    if (OpenConditionIndex < 0 || OpenConditionIndex >= static_cast<int>(areas.size()))
        engine::ThrowArgumentOutOfRange("OpenConditionIndex",
                                        std::to_string(OpenConditionIndex) + " is not among the store's " +
                                            std::to_string(areas.size()) +
                                            " areas; the stage controller's list must hold this area");
    // Must come before State(), which returns null until this is set and is dereferenced on the
    // next line. The range check above covers its other null case.
    _started = true;
    OpenConditionState& state = *State();

    _gradeUpTargets = ConstructGradeUpTargetsTable(TargetPlayerGrade, MoneyNum);
    // The last row's index: four rows give a top grade of 3.
    state.maxGrade = static_cast<int>(_gradeUpTargets.size()) - 1;

    // World positions are taken once, so effects play where the transforms stood at start even if
    // they move later. Clearing first keeps a repeated Start from doubling the list.
    _effectPositions.clear();
    for (const auto& t : effectTransforms)
        if (t) _effectPositions.push_back(t->Position());

    // A free area jumps to the top grade even when TargetPlayerGrade is set. This needs maxGrade
    // from above and must precede the comparison below.
    if (MoneyNum == 0) state.grade = state.maxGrade;

    if (state.grade != state.maxGrade) {
        SetShown(unOpenModel, true);
        SetShown(completeModel, false);
        // A closed area's bed stays out of service: it starts dirty-looking (not blank), and anyone walking
        // in with the kind it wants would clean it, and a customer would come to a room that is not there.
        if (game::Bed* bed = Bed.Get()) bed->gameObject.SetActive(false);
        return;
    }
    // Open from the start, or opened earlier in this stage: quietly, with no effect, focus, customer or event.
    ShowOpen();
    // A bed restored at start goes through Dirty and is not passed to the customer scheduler; one
    // opened during play goes through Initialization and is.
    if (game::Bed* bed = Bed.Get()) {
        bed->gameObject.SetActive(true);
        bed->Dirty();
    }
}

void OpenConditionController::ShowOpen() {
    SetShown(unOpenModel, false);
    SetShown(completeModel, true);
    for (const auto& next : nextAreas) SetShown(next, true);
}

void OpenConditionController::OnGradeUp(int newGrade) {
    Game* game = _gameScript.Get();
    if (game) game->PlayAreaActivatedEffectsAt(_effectPositions);
    // Intermediate steps, such as passing the player grade condition, end here with the effects
    // only.
    if (newGrade != MaxGrade()) return;

    ShowOpen();
    // The opened area changes what stands on the floor (its bed, its walls): the assistants' mesh follows.
    if (engine::NavMeshSurface* surface = engine::NavMeshSurface::Find()) surface->MarkDirty();
    if (game)
        if (engine::Transform* focus = nextAreaFocusTransform.Get())
            game->TemporarilyFocusTo(*focus, FOCUS_SECONDS, {});
    // The bed is activated and initialised before the scheduler gets it, so a customer is not
    // assigned to an inactive bed.
    if (game::Bed* bed = Bed.Get()) {
        bed->gameObject.SetActive(true);
        bed->Initialization();
        if (CustomerMove* scheduler = _customerMoveScript.Get()) scheduler->SetCustomerMove(*bed);
    }
    if (game)
        if (TrackerCall call = AreaOpenEvent(game->NowStageNum(), areaNum)) call();
}

OpenConditionController::TrackerCall OpenConditionController::AreaOpenEvent(int stageNum, int areaNum) {
    static constexpr TrackerCall stage1[] = {&PlayEventTracker::Stage01BedAreaOpen01,
                                             &PlayEventTracker::Stage01BedAreaOpen02,
                                             &PlayEventTracker::Stage01BedAreaOpen03};
    static constexpr TrackerCall stage2[] = {&PlayEventTracker::Stage02BedAreaOpen01,
                                             &PlayEventTracker::Stage02BedAreaOpen02,
                                             &PlayEventTracker::Stage02BedAreaOpen03};
    // Area numbers start at 1 and the tables at 0, so area 3 reads entry 2. This guard keeps the
    // index inside both tables; other areas and stages have no event, and the caller skips the
    // null.
    if (areaNum < 1 || areaNum > 3) return nullptr;
    const auto i = static_cast<std::size_t>(areaNum - 1);
    if (stageNum == 1) return stage1[i];
    if (stageNum == 2) return stage2[i];
    return nullptr;
}

}  // namespace game
