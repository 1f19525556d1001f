// A customer who walks to a bed, lies on it and pays on the way out; a VIP waits a while for a dirty bed.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/ItemType.h"
#include "game/customers/CustomerMove.h"
#include "game/customers/MovePositions.h"
#include "game/player/HumanAnimation.h"

namespace game {

class Game;
class Bed;
class CustomerMove;
class HumanAnimation;

class Customer : public engine::Component {
    ENGINE_COMPONENT(Customer, engine::Component)
public:
    // --- Template configuration
    engine::Ref<HumanAnimation> _animation;
    // One entry per field item index each; entries past a list's end are skipped.
    std::vector<engine::Ref<engine::GameObject>> waitActiveObjects;    // hidden from assignment on
    std::vector<engine::Ref<engine::GameObject>> beforActionObjects;   // the kind's entry from the walk in
    std::vector<engine::Ref<engine::GameObject>> aftorActionObjects;   // ... from getting up
    std::vector<engine::Ref<engine::GameObject>> returnActionObjects;  // ... when a VIP gives up

    static constexpr float speed = 3.0f;               // world units per second, every move
    static constexpr float waitTime = 3.0f;            // s on the bed; also how long a VIP who gives up stands angry
    static constexpr float VIP_PATIENCE = 5.0f;        // s a VIP waits beside a dirty bed
    static constexpr float VIP_COME_IN_DELAY = 0.25f;  // s
    static constexpr float TIP_DURATION = 1.0f;        // s of the tip's jump, and of the pause for it
    static constexpr float ANGRY_DURATION = 2.0f;      // s
    static constexpr int MONEY_UNITS = 1;
    static constexpr int VIP_MONEY_UNITS = 4;

    // --- Journey
    void SetMovePositions(std::shared_ptr<const BeforeMovePositions> before,
                          std::shared_ptr<const AfterMovePositions> after,
                          std::shared_ptr<const ReturnMovePositions> ret, Bed& bed);
    void BeforeMove();
    void AftorMove();
    // The bed was cleaned: a VIP waiting beside it lies down. No effect otherwise.
    void VipComeIn();
    void ReturnMove();
    // Bumped into: stops and glares at `lookTransform` for a while.
    void Angry(engine::Transform& lookTransform);
    // Works before the first activation too (a template copy taken without a collider).
    void DisableCollider();
    void TweenKill();

    // --- Reads
    bool IsVip() const { return _isVip; }
    bool IsVipWaiting() const { return _isVipWaiting; }
    ItemType targeItemType = ItemType::None;
    CustomerMove* CustomerMoveScript() const { return _customerMoveScript.Get(); }
    Bed* TargetBed() const;
    bool IsAngry() const { return _isRecordingLook; }
    const engine::Tween& CurrentTween() const { return _tween; }
    engine::Collider* GetCollider() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void TweenPause() { _tween.Pause(); }
    void TweenPlay() { _tween.Play(); }
    void ResumeMove();
    void WalkOut();
    void LeaveBed();
    void BedsideDecision();
    void LieDown();
    void Face(const engine::Vector3& point);
    void SetColliderEnabled(bool enabled);
    void ShowEntry(const std::vector<engine::Ref<engine::GameObject>>& list, int count, int index, bool shown);
    // A straight move at `speed` from `from` to `to`, appended to `sequence`.
    void AppendMove(engine::Sequence& sequence, const engine::Vector3& from, const engine::Vector3& to);
    void PlaySequence(engine::Sequence sequence);
    HumanAnimation* Animation() const { return _animation.Get(); }
    Game* GameScript();

    engine::Ref<Game> _gameScript;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<CustomerMove> _customerMoveScript;
    bool _isVip = false;
    bool _isVipWaiting = false;
    engine::Tween _tween;
    engine::Vector3 _recordingAngles{0.0f};
    bool _isRecordingLook = false;
    engine::Ref<engine::Transform> _recordinglookTransform;
    // Whether the angry pause itself stopped the current walk: only then may its end start it again.
    bool _angryPausedWalk = false;
    engine::Tween _angryTween;
    std::shared_ptr<const BeforeMovePositions> _beforeMovePositions;
    std::shared_ptr<const AfterMovePositions> _afterMovePositions;
    std::shared_ptr<const ReturnMovePositions> _returnMovePositions;
    engine::Ref<Bed> _targetBed;
    int _targeItemTypeIndex = 0;
    int _waitActiveObjectsCount = 0, _beforActionObjectsCount = 0, _aftorActionObjectsCount = 0,
        _returnActionObjectsCount = 0;
};

}  // namespace game
