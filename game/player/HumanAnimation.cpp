// Parameter setters of the human models, the speed filter and the self-ending tree shaking.
#include "game/player/HumanAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time/Scheduler.h"

namespace game {

namespace {

// "About equal" for squared speeds: relative to the larger magnitude, with a floor just above zero so that
// tiny speeds near a stop still count as a change.
bool Approximately(float a, float b) {
    constexpr float Floor = 8.0f * std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), Floor);
}

}  // namespace

void HumanAnimation::SetSqrSpeed(float sqrSpeed) {
    engine::Animator* a = Controller();
    if (!a || Approximately(sqrSpeed, _sqrSpeed)) return;
    _sqrSpeed = sqrSpeed;
    a->SetFloat(SpeedHash, std::sqrt(sqrSpeed));
}

void HumanAnimation::SetWalkingSpeedMultiplier(float value) {
    if (auto* a = Controller()) a->SetFloat(WalkingSpeedMultiplierHash, value);
}
void HumanAnimation::SetIsMowing(bool isMowing) {
    if (auto* a = Controller()) a->SetBool(IsMowingHash, isMowing);
}
void HumanAnimation::SetIsSowing(bool isSowing) {
    if (auto* a = Controller()) a->SetBool(IsSowingHash, isSowing);
}
void HumanAnimation::SetIsClimb(bool isClimb) {
    if (auto* a = Controller()) a->SetBool(IsClimbHash, isClimb);
}
void HumanAnimation::SetClimbSpeed(float climbSpeed) {
    if (auto* a = Controller()) a->SetFloat(ClimbSpeedHash, climbSpeed);
}
void HumanAnimation::SetIsJump(bool isJump) {
    if (auto* a = Controller()) a->SetBool(IsJumpHash, isJump);
}
void HumanAnimation::SetIsItem(bool isItem) {
    if (auto* a = Controller()) a->SetBool(IsItemHash, isItem);
}
void HumanAnimation::SetIsSleeping(bool isSleeping) {
    if (auto* a = Controller()) a->SetBool(IsSleepingHash, isSleeping);
}
void HumanAnimation::SetSleepingNum(int sleepingNum) {
    if (auto* a = Controller()) a->SetInteger(SleepingNumHash, sleepingNum);
}
void HumanAnimation::SetIsAngry(bool isAngry) {
    if (auto* a = Controller()) a->SetBool(IsAngryHash, isAngry);
}
void HumanAnimation::SetIsStumble(bool isStumble) {
    if (auto* a = Controller()) a->SetBool(IsStumbleHash, isStumble);
}
void HumanAnimation::SetStumbleNum(int stumbleNum) {
    if (auto* a = Controller()) a->SetInteger(StumbleNumHash, stumbleNum);
}
void HumanAnimation::SetIsVip(bool isVip) {
    if (auto* a = Controller()) a->SetBool(IsVipHash, isVip);
}
void HumanAnimation::SetIsTip(bool isTip) {
    if (auto* a = Controller()) a->SetBool(IsTipHash, isTip);
}
void HumanAnimation::SetIsVipAngry(bool isVipAngry) {
    if (auto* a = Controller()) a->SetBool(IsVipAngryHash, isVipAngry);
}
void HumanAnimation::SetIsVipIdle(bool isVipIdle) {
    if (auto* a = Controller()) a->SetBool(IsVipIdleHash, isVipIdle);
}

// --- Tree shaking

void HumanAnimation::StartShakingTree() {
    engine::Animator* a = Controller();
    // An inactive model could not schedule its stop and would shake forever once shown again.
    if (!a || !gameObject.ActiveInHierarchy()) return;
    a->SetBool(IsShakingTreeHash, true);
    if (_stopShakingTreeCoroutine.IsValid()) StopCoroutine(_stopShakingTreeCoroutine);
    _stopShakingTreeCoroutine = StartCoroutine(engine::Routine{SHAKING_TREE_DURATION, [this] {
                                                                   _stopShakingTreeCoroutine = {};
                                                                   StopShakingTree();
                                                               }});
}

void HumanAnimation::StopShakingTree() {
    if (auto* a = Controller()) a->SetBool(IsShakingTreeHash, false);
}

bool HumanAnimation::IsShakingTreeStopPending() const {
    const engine::Scheduler* s = engine::Scheduler::Current();
    return s && _stopShakingTreeCoroutine.IsValid() && s->IsRunning(_stopShakingTreeCoroutine);
}

void HumanAnimation::OnDisable() {
    // Deactivating the model ends the pending stop without running it; without this the model would come
    // back shaking forever. Disabling only this component leaves the stop to run, as routines outlive that.
    if (gameObject.ActiveInHierarchy() || !IsShakingTreeStopPending()) return;
    StopCoroutine(_stopShakingTreeCoroutine);
    _stopShakingTreeCoroutine = {};
    StopShakingTree();
}

// --- Model objects

void HumanAnimation::SetIsStayingInGarden(bool isStayingInGarden) {
    for (const auto& o : objectsShownInsideGarden)
        if (o) o->SetActive(isStayingInGarden);
    for (const auto& o : objectsHiddenInsideGarden)
        if (o) o->SetActive(!isStayingInGarden);
}

void HumanAnimation::SetBackpackVisibility(bool isVisible) {
    if (backpackModel) backpackModel->SetActive(isVisible);
}

}  // namespace game
