/*
 * Shows what a step still needs by switching prepared scene objects on and off. Show first hides
 * every part, then turns on the background, label or icon that fits the step and fills the count
 * rows last, so nothing of the previous step remains. The scene lists must be long enough for the
 * largest step, because they are read with at(), which throws on a missing entry, whereas an empty
 * reference is skipped.
 */
#include "game/contribution/ContributionBalloon.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/stage/Game.h"

namespace game {

namespace {
template <typename T>
void Deactivate(const engine::Ref<T>& ref) {
    if (T* t = ref.Get()) t->gameObject.SetActive(false);
}
template <typename T>
void Deactivate(const std::vector<engine::Ref<T>>& refs) {
    for (const auto& ref : refs) Deactivate(ref);
}
template <typename T>
void Activate(const engine::Ref<T>& ref) {
    if (T* t = ref.Get()) t->gameObject.SetActive(true);
}
}  // namespace

void ContributionBalloon::OnEnable() {
    if (engine::GameObject* go = GetScene().FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    _smoothScaler = gameObject.GetComponent<SmoothScaler>();
    transform.SetLocalScale(engine::Vector3(_shrinkRatio));
}

void ContributionBalloon::Show(GradeUpTarget target, int grade, const Remains& remains) {
    const bool waitsForPlayer = target == GradeUpTarget::OpenCondition1 || target == GradeUpTarget::OpenCondition2 ||
                                target == GradeUpTarget::OpenCondition3;
    // With nothing to pay there is nothing to show, unless the balloon has to tell the player
    // which grade is awaited.
    if (!waitsForPlayer && remains.empty()) {
        Hide();
        return;
    }
    gameObject.SetActive(true);
    HideAllObjects();

    if (!remains.empty()) {
        const bool ownLevel = target == GradeUpTarget::SelfGrade || target == GradeUpTarget::OpenCondition1 ||
                              target == GradeUpTarget::OpenCondition2;
        // OpenCondition3 is not among the own levels, so it takes a facility background. An own
        // level of 1 gets the plain one, other levels the grade-up one.
        const auto& backgrounds = !ownLevel ? balloonsForFacility : grade == 1 ? balloonsPlain : balloonsForGradeUp;
        // Two kinds take entry 1. The check for an empty list matters, since size() - 1 would wrap
        // around at 0.
        Activate(backgrounds.at(remains.size() - 1));
    }
    if (std::fabs(_shrinkRatio - 1.0f) > 1e-5f) _shrinkRatio = 1.0f;

    switch (target) {
        case GradeUpTarget::None:
            break;
        case GradeUpTarget::SelfGrade:
            if (grade >= 2)
                if (engine::Text* label = gradeText.Get()) {
                    label->gameObject.SetActive(true);
                    label->SetText(fmt::format(LEVEL_FORMAT, grade));
                    // Indexed by the level itself: with three colours, level 2 uses entry 2 and
                    // level 3 falls back to the default.
                    label->color = static_cast<int>(colorsByGrade.size()) > grade
                                       ? colorsByGrade[static_cast<std::size_t>(grade)]
                                       : DefaultLevelColour;
                }
            break;
        case GradeUpTarget::OpenCondition1:
            Activate(iconRequiredPlayerGrades.at(0));
            break;
        case GradeUpTarget::OpenCondition2:
            Activate(iconRequiredPlayerGrades.at(1));
            break;
        case GradeUpTarget::OpenCondition3:
            Activate(iconRequiredPlayerGrades.at(2));
            break;
        default:
            // A target without a case above ends here, when the background is already on but the
            // rows are not yet filled.
            engine::ThrowArgumentOutOfRange(
                "target", "no balloon for grade-up target " + std::to_string(static_cast<int>(target)));
    }
    UpdateRequiredCounts(remains);
}

void ContributionBalloon::UpdateRequiredCounts(const Remains& remains) {
    // Rows beyond the end of `remains` are left as they are. Show has hidden them beforehand; a
    // direct call with a shorter list would leave old rows standing.
    for (std::size_t i = 0; i < remains.size(); ++i)
        if (ItemCountRow* row = itemCountRows.at(i).Get()) row->Show(remains[i].first, remains[i].second);
}

void ContributionBalloon::Hide() {
    gameObject.SetActive(false);
}

void ContributionBalloon::Expand() {
    if (SmoothScaler* scaler = _smoothScaler.Get())
        scaler->ScaleTo(1.0f);
    else
        engine::Log::Warning("ContributionBalloon {}: no SmoothScaler on its object", gameObject.Name());
}

void ContributionBalloon::Shrink() {
    if (SmoothScaler* scaler = _smoothScaler.Get())
        scaler->ScaleTo(_shrinkRatio);
    else
        engine::Log::Warning("ContributionBalloon {}: no SmoothScaler on its object", gameObject.Name());
}

void ContributionBalloon::HideAllObjects() {
    // Whatever Show can turn on has to be listed here, or it would linger into the next step.
    Deactivate(iconPlayerGrade2);
    Deactivate(iconPlayerGrade3);
    Deactivate(iconsMillByGrade);
    Deactivate(iconsDonutsFactoryByGrade);
    Deactivate(iconDonuts);
    Deactivate(gradeText);
    Deactivate(balloonsPlain);
    Deactivate(balloonsForGradeUp);
    Deactivate(balloonsForFacility);
    for (const auto& row : itemCountRows)
        if (ItemCountRow* r = row.Get()) r->Hide();
    Deactivate(iconRequiredPlayerGrades);
}

}  // namespace game
