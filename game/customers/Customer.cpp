/*
 * Runs one customer's journey as a chain of tween sequences and delayed callbacks: in to the bed,
 * a rest on it, out past the cashier, then the object is switched off. SetMovePositions has to
 * come before BeforeMove, because the walks read the routes and the target bed it stores. `_tween`
 * holds the current walk, and the VIP's wait, the tip and the angry glare all pause that one
 * handle. A VIP that finds its bed dirty stands with the walk paused until VipComeIn resumes it or
 * ReturnMove replaces it. Instances are pooled, so OnDisable and SetMovePositions clear what the
 * last journey left.
 */
#include "game/customers/Customer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/core/Helper.h"
#include "game/core/ItemTypeExtension.h"
#include "game/customers/Bed.h"
#include "game/customers/CustomerMove.h"
#include "game/player/Cashier.h"
#include "game/player/Collectable.h"
#include "game/player/HumanAnimation.h"
#include "game/stage/Game.h"

namespace game {

namespace {
// Awake registers, Angry schedules and OnDisable cancels under this one name, so they must stay in
// step.
constexpr const char* ResumeMoveName = "ResumeMove";
}

// --- Set-up

void Customer::Awake() {
    if (engine::GameObject* go = GetScene().FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    if (engine::GameObject* go = GetScene().FindWithTag("CustomerMove"))
        _customerMoveScript = go->GetComponent<CustomerMove>();
    _collider = gameObject.GetComponent<engine::Collider>();
    RegisterMethod(ResumeMoveName, [this] { ResumeMove(); });
}

// Looks the controller up again while the cached reference is empty. The result can still be null,
// so callers check it.
Game* Customer::GameScript() {
    if (!_gameScript)
        if (engine::GameObject* go = GetScene().FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    return _gameScript.Get();
}

Bed* Customer::TargetBed() const {
    return _targetBed.Get();
}

// Falls back to a fresh lookup when Awake has not cached a collider, without storing what it
// finds.
engine::Collider* Customer::GetCollider() const {
    return _collider ? _collider.Get() : gameObject.GetComponent<engine::Collider>();
}

void Customer::DisableCollider() {
    if (engine::Collider* c = gameObject.GetComponent<engine::Collider>()) c->SetEnabled(false);
}

void Customer::SetColliderEnabled(bool enabled) {
    if (engine::Collider* c = GetCollider()) c->SetEnabled(enabled);
}

void Customer::OnDisable() {
    // Back in the pool: nothing of this journey may carry on into the next one.
    TweenKill();
    CancelInvoke(ResumeMoveName);
    _isRecordingLook = false;
    // Also disarms a patience timer from BedsideDecision, which gives up only if the flag is still
    // set when it fires.
    _isVipWaiting = false;
}

// `count` is the size noted at assignment, and the real size is checked too in case the list has
// shrunk since. With 3 entries, index 3 fails because 3 < 4, so a kind without an entry shows
// nothing.
void Customer::ShowEntry(const std::vector<engine::Ref<engine::GameObject>>& list, int count, int index, bool shown) {
    if (index < 0 || count < index + 1 || index >= static_cast<int>(list.size())) return;
    if (engine::GameObject* go = list[static_cast<std::size_t>(index)].Get()) go->SetActive(shown);
}

void Customer::Face(const engine::Vector3& point) {
    engine::Vector3 target = point;
    target.y = transform.Position().y;  // turn about the vertical only
    transform.LookAt(target);
}

// `from` only sets the duration, so every leg runs at the same pace: 6 units at speed 3 take 2 s.
// It must therefore be the point where the previous leg ends.
void Customer::AppendMove(engine::Sequence& sequence, const engine::Vector3& from, const engine::Vector3& to) {
    const float duration = glm::length(to - from) / speed;
    sequence.Append(engine::Tweens::Move(transform, to, duration).SetEase(engine::Ease::Linear));
}

void Customer::PlaySequence(engine::Sequence sequence) {
    sequence.SetLink(gameObject);
    // Pauses, kills and the comparison in ResumeMove go through this handle, so a walk not stored
    // here could not be stopped by them.
    _tween = sequence;
}

void Customer::TweenKill() {
    _tween.Kill();
    _tween = {};
}

// --- Assignment

void Customer::SetMovePositions(std::shared_ptr<const BeforeMovePositions> before,
                                std::shared_ptr<const AfterMovePositions> after,
                                std::shared_ptr<const ReturnMovePositions> ret, Bed& bed) {
    _beforeMovePositions = std::move(before);
    _afterMovePositions = std::move(after);
    _returnMovePositions = std::move(ret);
    _targetBed = &bed;
    // The counts come before the ShowEntry calls below, which are bounded by them.
    _waitActiveObjectsCount = static_cast<int>(waitActiveObjects.size());
    _beforActionObjectsCount = static_cast<int>(beforActionObjects.size());
    _aftorActionObjectsCount = static_cast<int>(aftorActionObjects.size());
    _returnActionObjectsCount = static_cast<int>(returnActionObjects.size());
    // What the previous journey of this pooled instance showed.
    ShowEntry(waitActiveObjects, _waitActiveObjectsCount, _targeItemTypeIndex, false);
    ShowEntry(beforActionObjects, _beforActionObjectsCount, _targeItemTypeIndex, false);
    ShowEntry(aftorActionObjects, _aftorActionObjectsCount, _targeItemTypeIndex, false);
    ShowEntry(returnActionObjects, _returnActionObjectsCount, _targeItemTypeIndex, false);

    _isVip = bed.IsVip();
    if (HumanAnimation* a = Animation()) a->SetIsVip(_isVip);
    if (_isVip) {
        bed.TargetVipCustomer = this;
        _isVipWaiting = false;
    }
    targeItemType = bed.TargetItemType;
    // The index may change only now: the calls above needed the old one to hide the previous
    // kind's entries.
    _targeItemTypeIndex = ItemTypeExtension::GetFieldItemIndex(targeItemType);
    for (const auto& go : waitActiveObjects)
        if (go) go->SetActive(false);
    for (const auto& go : aftorActionObjects)
        if (go) go->SetActive(false);
}

// --- Walk in, stay

void Customer::BeforeMove() {
    ShowEntry(beforActionObjects, _beforActionObjectsCount, _targeItemTypeIndex, true);
    if (!_targetBed || !_beforeMovePositions) return;
    const BeforeMovePositions& p = *_beforeMovePositions;
    HumanAnimation* a = Animation();
    if (a) a->SetSqrSpeed(1.0f);
    Face(p.pos2);
    engine::Sequence s = engine::Tweens::NewSequence();
    AppendMove(s, transform.Position(), p.pos2);
    // The callbacks run after this method has returned, so they read the route through the member
    // and not through the local `p`.
    s.AppendCallback([this] { Face(_beforeMovePositions->pos3); });
    AppendMove(s, p.pos2, p.pos3);
    s.AppendCallback([this] { Face(_beforeMovePositions->pos4); });
    AppendMove(s, p.pos3, p.pos4);
    s.AppendCallback([this] { Face(_beforeMovePositions->pos5); });
    AppendMove(s, p.pos4, p.pos5);
    // Runs at pos5, 1.25 units beside the bed and before the last leg onto it. Pausing the
    // sequence here therefore holds back both that leg and AftorMove.
    s.AppendCallback([this] { BedsideDecision(); });
    AppendMove(s, p.pos5, p.pos6);
    s.AppendCallback([this] { AftorMove(); });
    PlaySequence(s);
}

void Customer::BedsideDecision() {
    Bed* bed = _targetBed.Get();
    if (!bed || !_beforeMovePositions) return;
    HumanAnimation* a = Animation();
    // Only a VIP looks at the state of the bed; any other customer lies down regardless.
    if (_isVip && !bed->IsBlank()) {
        if (a) {
            a->SetSqrSpeed(0.0f);
            a->SetIsVipIdle(true);
        }
        _isVipWaiting = true;
        // The timer is not stopped when the VIP is called in; it tests the flag instead. A VIP
        // called in after 3 s has cleared the flag, so nothing happens at 5 s.
        StartCoroutine(Helper::DelayCoroutine(VIP_PATIENCE, [this] {
            if (_isVipWaiting) ReturnMove();
        }));
        TweenPause();
        return;
    }
    LieDown();
}

// The walk is not paused here, so the customer covers the last leg already in its sleeping pose.
// The collider stays off until LeaveBed has it clear of the bed.
void Customer::LieDown() {
    SetColliderEnabled(false);
    Face(_beforeMovePositions->pos6);
    if (HumanAnimation* a = Animation()) {
        a->SetSqrSpeed(0.0f);
        a->SetSleepingNum(engine::Random::Range(1, 4));
        a->SetIsSleeping(true);
    }
}

void Customer::AftorMove() {
    if (!_targetBed || !_beforeMovePositions || !_afterMovePositions) return;
    ShowEntry(aftorActionObjects, _aftorActionObjectsCount, _targeItemTypeIndex, true);
    StartCoroutine(Helper::DelayCoroutine(waitTime, [this] { WalkOut(); }));
}

// --- Walk out

void Customer::WalkOut() {
    // Checked again because the bed may have gone during the rest.
    Bed* bed = _targetBed.Get();
    if (!bed || !_afterMovePositions) return;
    // Dirty first: a VIP the lottery sends now takes the kind this bed was cleaned with.
    bed->Dirty();
    // With no kinds to draw from, the bed keeps its old one. This customer's own `targeItemType`
    // was copied at assignment and does not change.
    if (Game* game = GameScript(); game && !game->TargetItemTypes().empty())
        bed->TargetItemType = engine::Random::Pick(game->TargetItemTypes());
    const AfterMovePositions& p = *_afterMovePositions;
    if (HumanAnimation* a = Animation()) {
        a->SetSqrSpeed(1.0f);
        a->SetIsSleeping(false);
    }
    Face(p.pos2);
    engine::Sequence s = engine::Tweens::NewSequence();
    AppendMove(s, transform.Position(), p.pos1);
    s.AppendCallback([this] { LeaveBed(); });
    AppendMove(s, p.pos1, p.pos2);
    s.AppendCallback([this] { Face(_afterMovePositions->pos3); });
    AppendMove(s, p.pos2, p.pos3);
    s.AppendCallback([this] {
        // Payment falls due on reaching pos3, the cashier's waypoint: 4 units from a VIP, 1 from
        // anyone else. Without a controller or cashier the customer simply walks on.
        if (Game* game = GameScript())
            if (game::Cashier* cashier = game->Cashier()) cashier->AddMoney(_isVip ? VIP_MONEY_UNITS : MONEY_UNITS);
        Face(_afterMovePositions->pos4);
    });
    AppendMove(s, p.pos3, p.pos4);
    s.AppendCallback([this] { Face(_afterMovePositions->pos5); });
    AppendMove(s, p.pos4, p.pos5);
    s.AppendCallback([this] { Face(_afterMovePositions->pos6); });
    AppendMove(s, p.pos5, p.pos6);
    s.AppendCallback([this] {
        if (HumanAnimation* a = Animation()) a->SetSqrSpeed(0.0f);
        gameObject.SetActive(false);
    });
    PlaySequence(s);
}

// Called by the walk out at pos1, beside the bed. An ordinary customer goes straight on, while a
// VIP pauses the same sequence for the tip and resumes it afterwards.
void Customer::LeaveBed() {
    if (!_afterMovePositions) return;
    if (!_isVip) {
        Face(_afterMovePositions->pos2);
        SetColliderEnabled(true);
        return;
    }
    // The tip: a money package thrown beside the bed, collectable once it has landed.
    Game* game = GameScript();
    // Without a prefab no package is thrown, but the gesture and the pause below still take place.
    if (game && game->moneyPackagePrefab) {
        Collectable& tip = game->InstantiateMoneyPackage(nullptr, false);
        const engine::Vector3 from = transform.Position();
        tip.transform.SetPosition(from);
        tip.transform.SetEulerAngles({0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f});
        const engine::Vector3 to =
            from + engine::Vector3{engine::Random::Range(0.0f, 0.5f), 0.0f, engine::Random::Range(-1.5f, 1.5f)};
        // The package may be gone before it lands, so the callback holds a reference it can test.
        engine::Ref<Collectable> landed(&tip);
        engine::Tweens::Jump(tip.transform, to, 3.0f, 1, TIP_DURATION)
            .SetEase(engine::Ease::Linear)
            .SetLink(tip.gameObject)
            .OnComplete([landed] {
                if (Collectable* c = landed.Get()) c->EnableCollider();
            });
    }
    if (HumanAnimation* a = Animation()) {
        a->SetSqrSpeed(0.0f);
        a->SetIsTip(true);
    }
    // The customer is standing on pos1, so a point one unit away in z gives it a direction to
    // face.
    Face(_afterMovePositions->pos1 - engine::Vector3{0.0f, 0.0f, 1.0f});
    TweenPause();
    // The pause lasts as long as the jump, so the customer moves on as the package lands.
    StartCoroutine(Helper::DelayCoroutine(TIP_DURATION, [this] {
        if (HumanAnimation* a = Animation()) {
            a->SetSqrSpeed(1.0f);
            a->SetIsTip(false);
        }
        Face(_afterMovePositions->pos2);
        SetColliderEnabled(true);
        TweenPlay();
    }));
}

// --- VIP served or given up

void Customer::VipComeIn() {
    // Clearing the flag before the delay makes a second call do nothing and keeps the patience
    // timer from sending the VIP away meanwhile.
    if (!_isVipWaiting) return;
    _isVipWaiting = false;
    SetColliderEnabled(false);
    if (_beforeMovePositions) Face(_beforeMovePositions->pos6);
    StartCoroutine(Helper::DelayCoroutine(VIP_COME_IN_DELAY, [this] {
        if (HumanAnimation* a = Animation()) {
            a->SetIsVipIdle(false);
            a->SetSqrSpeed(0.0f);
            a->SetSleepingNum(engine::Random::Range(1, 4));
            a->SetIsSleeping(true);
        }
        // Picks the walk in up where BedsideDecision paused it: the last leg onto the bed, then
        // AftorMove.
        TweenPlay();
    }));
}

void Customer::ReturnMove() {
    Bed* bed = _targetBed.Get();
    if (!bed || !_beforeMovePositions || !_afterMovePositions || !_returnMovePositions) return;
    // No longer waiting: cleaning the bed from now on must not call this customer back onto it.
    _isVipWaiting = false;
    ShowEntry(beforActionObjects, _beforActionObjectsCount, _targeItemTypeIndex, false);
    ShowEntry(returnActionObjects, _returnActionObjectsCount, _targeItemTypeIndex, true);
    if (HumanAnimation* a = Animation()) {
        a->SetIsVipIdle(false);
        a->SetIsVipAngry(true);
    }
    bed->VipLottery();
    StartCoroutine(Helper::DelayCoroutine(waitTime, [this] {
        if (!_returnMovePositions) return;
        const ReturnMovePositions& p = *_returnMovePositions;
        if (HumanAnimation* a = Animation()) {
            a->SetSqrSpeed(1.0f);
            a->SetIsVipAngry(false);
        }
        Face(p.pos1);
        // The walk in is dropped for good: it never resumes.
        _tween.Kill();
        engine::Sequence s = engine::Tweens::NewSequence();
        AppendMove(s, transform.Position(), p.pos1);
        // pos1 is 2.25 units from the bed, one further out than the waiting spot, so the collider
        // comes on only after the VIP has stepped away.
        s.AppendCallback([this] {
            Face(_returnMovePositions->pos2);
            SetColliderEnabled(true);
        });
        AppendMove(s, p.pos1, p.pos2);
        s.AppendCallback([this] { Face(_returnMovePositions->pos3); });
        AppendMove(s, p.pos2, p.pos3);
        s.AppendCallback([this] { Face(_returnMovePositions->pos4); });
        AppendMove(s, p.pos3, p.pos4);
        s.AppendCallback([this] { Face(_returnMovePositions->pos5); });
        AppendMove(s, p.pos4, p.pos5);
        s.AppendCallback([this] {
            if (HumanAnimation* a = Animation()) a->SetSqrSpeed(0.0f);
            gameObject.SetActive(false);
        });
        PlaySequence(s);
    }));
}

// --- Angry pause

void Customer::Angry(engine::Transform& lookTransform) {
    // A further bump during the pause keeps the first recording. By then the walk is stopped and
    // the customer has turned to glare, so recording again would save a walk that is not playing
    // and the wrong angles.
    if (!_isRecordingLook) {
        // Only a walk this pause stops is one its end may start again; a VIP already standing beside its
        // dirty bed, or standing before it gives up, must stay where it is.
        _angryPausedWalk = _tween.IsPlaying();
        _angryTween = _tween;
        _recordingAngles = transform.LocalEulerAngles();
    }
    TweenPause();
    _recordinglookTransform = &lookTransform;
    _isRecordingLook = true;
    if (HumanAnimation* a = Animation()) {
        a->SetSqrSpeed(0.0f);
        a->SetIsAngry(true);
    }
    SetColliderEnabled(false);
    // Restarts the countdown instead of adding a second one: bumped again after 1.5 s, the
    // customer glares until 3.5 s.
    CancelInvoke(ResumeMoveName);
    Invoke(ResumeMoveName, ANGRY_DURATION);
}

void Customer::ResumeMove() {
    // ReturnMove may have started another walk during the pause. The recorded angles belong to the
    // old walk, and the new one is already playing, so both are then left alone.
    const bool sameWalk = _tween == _angryTween;
    HumanAnimation* a = Animation();
    if (a) a->SetIsAngry(false);
    _isRecordingLook = false;
    if (sameWalk) transform.SetLocalEulerAngles(_recordingAngles);
    // For a VIP waiting at its bed the walk was already paused, so `_angryPausedWalk` is false and
    // it stays put. IsActive rules out a walk killed in the meantime.
    if (sameWalk && _angryPausedWalk && _tween.IsActive()) {
        if (a) a->SetSqrSpeed(1.0f);
        TweenPlay();
    }
    _angryPausedWalk = false;
    _angryTween = {};
}

void Customer::Update() {
    if (!_isRecordingLook) return;
    // Turns again each frame to follow a moving target; if the target is gone, the last facing
    // stays.
    if (const engine::Transform* target = _recordinglookTransform.Get()) Face(target->Position());
}

}  // namespace game
