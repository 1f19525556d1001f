// The one facade through which the player, assistants and customers drive their model's animator.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"

namespace game {

class HumanAnimation : public engine::Component {
    ENGINE_COMPONENT(HumanAnimation, engine::Component)
public:
    // --- Configuration
    engine::Ref<engine::Animator> controller;  // optional: every parameter setter does nothing without it
    std::vector<engine::Ref<engine::GameObject>> objectsShownInsideGarden;
    std::vector<engine::Ref<engine::GameObject>> objectsHiddenInsideGarden;
    engine::Ref<engine::GameObject> backpackModel;  // optional

    // --- Animator parameter ids; the names are the animator controllers' data and must match exactly
    static constexpr std::int32_t SpeedHash = engine::Animator::StringToHash("Speed");
    static constexpr std::int32_t WalkingSpeedMultiplierHash =
        engine::Animator::StringToHash("Walking Speed Multiplier");
    static constexpr std::int32_t IsMowingHash = engine::Animator::StringToHash("Is Mowing");
    static constexpr std::int32_t IsSowingHash = engine::Animator::StringToHash("Is Sowing");
    static constexpr std::int32_t IsShakingTreeHash = engine::Animator::StringToHash("Is Shaking Tree");
    static constexpr std::int32_t IsClimbHash = engine::Animator::StringToHash("Is Climb");
    static constexpr std::int32_t ClimbSpeedHash = engine::Animator::StringToHash("ClimbSpeed");
    static constexpr std::int32_t IsJumpHash = engine::Animator::StringToHash("Is Jump");
    static constexpr std::int32_t IsItemHash = engine::Animator::StringToHash("Is Item");
    static constexpr std::int32_t IsSleepingHash = engine::Animator::StringToHash("Is Sleeping");
    static constexpr std::int32_t SleepingNumHash = engine::Animator::StringToHash("Sleeping Num");
    static constexpr std::int32_t IsAngryHash = engine::Animator::StringToHash("Is Angry");
    static constexpr std::int32_t IsStumbleHash = engine::Animator::StringToHash("Is Stumble");
    static constexpr std::int32_t StumbleNumHash = engine::Animator::StringToHash("Stumble Num");
    static constexpr std::int32_t IsVipHash = engine::Animator::StringToHash("Is Vip");
    static constexpr std::int32_t IsTipHash = engine::Animator::StringToHash("Is Tip");
    static constexpr std::int32_t IsVipAngryHash = engine::Animator::StringToHash("Is Vip Angry");
    static constexpr std::int32_t IsVipIdleHash = engine::Animator::StringToHash("Is Vip Idle");

    // How long one StartShakingTree keeps the tree shaking, in seconds of game time.
    static constexpr float SHAKING_TREE_DURATION = 2.1f;

    // --- Setters: each does nothing when there is no animator
    // Sends the square root as "Speed", unless it is about the squared speed sent last.
    void SetSqrSpeed(float sqrSpeed);
    void SetWalkingSpeedMultiplier(float value);
    void SetIsMowing(bool isMowing);
    void SetIsSowing(bool isSowing);
    // Shakes for SHAKING_TREE_DURATION after the latest start.
    void StartShakingTree();
    void StopShakingTree();
    void SetIsClimb(bool isClimb);
    void SetClimbSpeed(float climbSpeed);
    void SetIsJump(bool isJump);
    void SetIsItem(bool isItem);
    void SetIsSleeping(bool isSleeping);
    void SetSleepingNum(int sleepingNum);
    void SetIsAngry(bool isAngry);
    void SetIsStumble(bool isStumble);
    void SetStumbleNum(int stumbleNum);
    void SetIsVip(bool isVip);
    void SetIsTip(bool isTip);
    void SetIsVipAngry(bool isVipAngry);
    void SetIsVipIdle(bool isVipIdle);

    // --- Model objects: these work without an animator
    void SetIsStayingInGarden(bool isStayingInGarden);
    void SetBackpackVisibility(bool isVisible);

    bool IsShakingTreeStopPending() const;

    void OnDisable() override;

private:
    engine::Animator* Controller() const { return controller.Get(); }

    float _sqrSpeed = 0.0f;  // the last squared speed sent
    engine::RoutineHandle _stopShakingTreeCoroutine;
};

}  // namespace game
