/*
 * Turns the player's standing still into payments and grades. Each pass of OnPlayerStay takes at
 * most one batch per required kind, credits it in the target's record and, once the step is
 * covered, raises the grade and pauses. The step tables are indexed by the grade to be reached, so
 * the current step is entry Grade() + 1 and has to be read before the grade is raised. One
 * countdown, run down in Update, spaces the passes. The balloon is redrawn after a pass and
 * whenever the target's grade, limit or readiness changes.
 */
#include "game/contribution/ContributionArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/player/Player.h"
#include "game/sound/Sound.h"
#include "game/store/PermanentStore.h"

namespace game {

float ContributionArea::GradeUpPause(GradeUpTarget target) {
    switch (target) {
        case GradeUpTarget::SelfGrade:
        case GradeUpTarget::PlayerGrade2:
        case GradeUpTarget::PlayerGrade3:
            return 0.8f;
        case GradeUpTarget::BuildDonutsFactory:
            return 4.5f;
        default:
            return 2.8f;  // the mill, the factories' last grades, and the open conditions
    }
}

// --- Start-up and frames

void ContributionArea::Start() {
    if (engine::GameObject* go = GetScene().FindWithTag("Player")) _player = go->GetComponent<Player>();
    if (!_player)
        engine::Log::Warning("ContributionArea {}: no Player tagged Player; nothing can be paid here",
                             gameObject.Name());
    if (ContributionBalloon* ui = contributionUI.Get()) ui->Hide();
    // The target builds its grade table in its own start-up, which may come after this one.
    RegisterMethod("UpdateDisplayCounts", [this] { UpdateDisplayCounts(); });
    Invoke("UpdateDisplayCounts", 0.0f);
}

void ContributionArea::Update() {
    if (BaseContributable* target = contributeTarget.Get()) {
        const float grade = static_cast<float>(target->Grade());
        const float maxGrade = static_cast<float>(target->MaxGrade());
        const bool contributable = target->IsContributable();
        // The target can change without a payment here, so it is compared with what was last seen,
        // and the balloon is rebuilt only on a difference.
        if (!engine::math::Approximately(grade, _prevGrade) || !engine::math::Approximately(maxGrade, _prevMaxGrade) ||
            contributable != _prevIsContributable) {
            _prevGrade = grade;
            _prevMaxGrade = maxGrade;
            _prevIsContributable = contributable;
            UpdateDisplayCounts();
        }
    }
    // Each payment refills this countdown, so the effect runs on through a stream of payments and
    // stops about 0.2 s after the last one.
    if (engine::ParticleSystem* effect = effectMoney.Get()) {
        _effectTimeoutMoney -= engine::Time::deltaTime();
        if (_effectTimeoutMoney > 0.0f && !effect->IsEmitting()) effect->Play();
        if (_effectTimeoutMoney <= 0.0f && effect->IsEmitting()) effect->Stop();
    }
    // Runs down even while nobody stands here, so the pause after a grade also passes while the
    // player is away.
    _contributingTimeout -= engine::Time::deltaTime();
}

void ContributionArea::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject.CompareTag("Player"))
        if (ContributionBalloon* ui = contributionUI.Get()) ui->Expand();
}

void ContributionArea::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject.CompareTag("Player"))
        if (ContributionBalloon* ui = contributionUI.Get()) ui->Shrink();
}

// --- The step being paid for

BaseContributable::Requirements ContributionArea::NextRequiredContributions() const {
    const BaseContributable* target = contributeTarget.Get();
    if (!target || target->IsMaxGrade()) return {};
    const auto all = target->RequiredContributions();
    // From grade 0 the next step is entry 1. The bounds check also covers a table that has not
    // been built yet.
    const int next = target->Grade() + 1;
    return next >= 0 && next < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(next)]
                                                            : BaseContributable::Requirements{};
}

BaseContributable::Step ContributionArea::NextGradeUpTargets() const {
    const BaseContributable* target = contributeTarget.Get();
    if (!target) return {GradeUpTarget::None, 0};
    const auto all = target->GradeUpTargets();
    // Held at the last grade: at grade 3 of 3 this gives entry 3, not 4, although
    // NextRequiredContributions is already empty there.
    const int at = std::min(target->Grade() + 1, target->MaxGrade());
    return at >= 0 && at < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(at)]
                                                        : BaseContributable::Step{GradeUpTarget::None, 0};
}

void ContributionArea::FillContributionsCountWhileNeeded() {
    BaseContributable* target = contributeTarget.Get();
    if (!target) return;
    // The list only grows, so credits already paid survive. Surplus entries do no harm, because
    // the readers loop over the requirements and not over the credits.
    const std::size_t needed = NextRequiredContributions().size();
    std::vector<int>& credits = target->Contributions();
    while (credits.size() < needed) credits.push_back(0);
}

bool ContributionArea::HasSufficientContributions() const {
    BaseContributable* target = contributeTarget.Get();
    if (!target || !target->IsContributable()) return false;
    const auto required = NextRequiredContributions();
    const std::vector<int>& credits = target->Contributions();
    // A missing credit counts as 0. A step that asks for nothing passes this loop, which leaves an
    // open condition to the player's grade alone.
    for (std::size_t i = 0; i < required.size(); ++i)
        if ((i < credits.size() ? credits[i] : 0) < required[i].second) return false;
    const int playerGrade = PermanentStore::Instance().player.grade;
    switch (NextGradeUpTargets().first) {
        case GradeUpTarget::OpenCondition1:
            return playerGrade >= 1;
        case GradeUpTarget::OpenCondition2:
            return playerGrade >= 2;
        case GradeUpTarget::OpenCondition3:
            return playerGrade >= 3;
        default:
            return true;
    }
}

// --- Paying

void ContributionArea::OnPlayerStay() {
    BaseContributable* target = contributeTarget.Get();
    if (!target || !target->IsContributable()) return;
    if (_contributingTimeout > 0.0f) return;
    const float now = engine::Time::time();
    // Passes turned away by the countdown do not refresh the last time. A pause of 0.2 s or more,
    // such as the 0.8 s after a grade, therefore begins a new stay and resets the acceleration.
    if (now - _playerStayedLastTime >= STAY_GAP) {
        _contributionStartedTime = now;
        _contributingTimeout = 0.0f;
    }
    _playerStayedLastTime = now;
    FillContributionsCountWhileNeeded();

    const auto required = NextRequiredContributions();
    for (std::size_t i = 0; i < required.size(); ++i) {
        const std::vector<int>& credits = target->Contributions();
        // Without a record the list comes back empty on each call, so every kind is skipped and
        // nothing is taken from the player.
        if (i >= credits.size() || credits[i] >= required[i].second) continue;
        // Largest batch first, one per kind and pass. If CanPopItem accepts 5 but not 10, then 5
        // are offered, and ContributeToIndex trims them to what is still owed.
        for (int size : BATCH_SIZES)
            if (_player && _player->CanPopItem(required[i].first, size)) {
                ContributeToIndex(static_cast<int>(i), size);
                break;
            }
    }
    // The wait shrinks a hundredfold per second of stay: 0.05 s at the start, 0.005 s after half a
    // second, 0.0005 s after one second. A pass still needs a call, so in the end the call rate
    // sets the pace.
    _contributingTimeout = FIRST_WAIT * std::pow(CONTRIBUTION_ACCELERATION, _contributionStartedTime - now);

    if (HasSufficientContributions()) {
        // Replaces the short wait set above. The target is read before SetGrade, because
        // afterwards the same call would describe the following step.
        _contributingTimeout = GradeUpPause(NextGradeUpTargets().first);
        // Emptied before the grade rises, so payments for the finished step cannot count towards
        // the next one.
        target->SetContributions({});
        FillContributionsCountWhileNeeded();
        const int newGrade = target->Grade() + 1;
        target->SetGrade(newGrade);
        // Comes last, so the target finds the new grade and the reset credits in its record.
        target->OnGradeUp(newGrade);
    }
    UpdateDisplayCounts();
}

void ContributionArea::ContributeToIndex(int index, int count) {
    BaseContributable* target = contributeTarget.Get();
    if (!target || !target->IsContributable() || !_player) return;
    const auto required = NextRequiredContributions();
    if (index < 0 || index >= static_cast<int>(required.size())) return;
    const auto [kind, needed] = required[static_cast<std::size_t>(index)];
    std::vector<int>& credits = target->Contributions();
    if (index >= static_cast<int>(credits.size())) return;
    int& credited = credits[static_cast<std::size_t>(index)];
    // With 3 still owed, a batch of 10 becomes 3, and the trimmed count is checked again before
    // anything is taken.
    count = std::min(count, needed - credited);
    if (!_player->CanPopItem(kind, count)) return;
    // Credited at once, through a reference into the record. The flight below is only for show, so
    // a step can complete while its items are still in the air.
    credited += count;

    const engine::Vector3 destination = target->ReceivingItemPosition();
    for (int i = 0; i < count; ++i) {
        Collectable* item = _player->PopItem(kind);
        if (!item) continue;  // money is carried as a count: nothing flies
        engine::GameObject& go = item->gameObject;
        go.transform.SetParent(nullptr, true);
        // The callback captures this reference and not the area, and tests it before use, since
        // the item may be gone before the flight ends.
        engine::Ref<engine::GameObject> flying(&go);
        engine::Tweens::Move(go.transform, destination, FLIGHT_SECONDS)
            .SetEase(engine::Ease::Linear)
            .SetLink(go)
            .OnComplete([flying] {
                Sound::PlaySE(SE::FactoryShop);
                Sound::PlayVibration(ARRIVAL_VIBRATION_MILLISECONDS);
                if (engine::GameObject* g = flying.Get()) g->GetScene().Destroy(*g);
            });
    }
    _effectTimeoutMoney = PAYMENT_EFFECT_SECONDS;
}

// --- The balloon

void ContributionArea::UpdateDisplayCounts() {
    ContributionBalloon* ui = contributionUI.Get();
    BaseContributable* target = contributeTarget.Get();
    if (!ui) return;
    if (!target || !target->IsContributable()) {
        ui->Hide();
        return;
    }
    FillContributionsCountWhileNeeded();
    const auto [step, grade] = NextGradeUpTargets();
    const auto required = NextRequiredContributions();
    const std::vector<int>& credits = target->Contributions();
    ContributionBalloon::Remains remains;
    remains.reserve(required.size());
    // A kind that is paid in full keeps its place with 0. With 50 asked and 20 credited, 30 is
    // shown.
    for (std::size_t i = 0; i < required.size(); ++i)
        remains.emplace_back(required[i].first, required[i].second - (i < credits.size() ? credits[i] : 0));
    ui->Show(step, grade, remains);
}

}  // namespace game
