// The marked spot in front of a contributable where the player pays by standing still: it takes money and
// items in batches that come faster the longer the player stays, and raises the contributable's grade once a
// step is paid for.
#pragma once

#include <utility>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/contribution/BaseContributable.h"
#include "game/contribution/ContributionBalloon.h"

namespace game {

class Player;

class ContributionArea : public engine::Component {
    ENGINE_COMPONENT(ContributionArea, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<BaseContributable> contributeTarget;
    engine::Ref<ContributionBalloon> contributionUI;
    engine::Ref<engine::ParticleSystem> effectMoney;  // optional: plays while payments flow

    static constexpr float CONTRIBUTION_ACCELERATION = 100.0f;
    static constexpr float INITIAL_WAIT = 0.8f;     // s after the area is created
    static constexpr float STAY_GAP = 0.2f;         // s between passes that ends a stay
    static constexpr float FIRST_WAIT = 0.05f;      // s after the first pass of a stay
    static constexpr float FLIGHT_SECONDS = 0.15f;  // a paid item's flight to the contributable
    static constexpr float PAYMENT_EFFECT_SECONDS = 0.2f;
    static constexpr int ARRIVAL_VIBRATION_MILLISECONDS = 6;
    static constexpr int BATCH_SIZES[] = {10, 5, 2, 1};

    // The pause after completing a step whose target is `target`.
    static float GradeUpPause(GradeUpTarget target);

    // One contribution pass; the player calls it every physics step it stands still in the area.
    void OnPlayerStay();

    float ContributingTimeout() const { return _contributingTimeout; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    BaseContributable::Requirements NextRequiredContributions() const;
    BaseContributable::Step NextGradeUpTargets() const;
    void UpdateDisplayCounts();
    void ContributeToIndex(int index, int count);
    void FillContributionsCountWhileNeeded();
    bool HasSufficientContributions() const;

    float _effectTimeoutMoney = 0.0f;
    float _contributingTimeout = INITIAL_WAIT;
    float _playerStayedLastTime = 0.0f;
    float _contributionStartedTime = 0.0f;
    engine::Ref<Player> _player;
    float _prevGrade = 0.0f, _prevMaxGrade = 0.0f;
    bool _prevIsContributable = false;
};

}  // namespace game
