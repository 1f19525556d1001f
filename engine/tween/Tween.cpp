/*
 * Implements tween handles, sequences and factories on top of the slots that the context's
 * TweenManager owns. A handle holds only an index and a generation; its methods resolve them
 * through Slot and do nothing, or return a neutral value, once the tween is gone. Factories create
 * a slot and then fill in its property, target and end value, while getters, setters and callbacks
 * go into a separate extra record. Sequence methods place children on the parent's timeline, using
 * its current duration and the start of the last appended item.
 */
#include "engine/tween/Tween.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
using Data = TweenManager::Data;
using Kind = TweenManager::Kind;
using Property = TweenManager::Property;

// Without an engine context this fails loudly (MissingContextError) rather than making a tween nothing runs.
TweenManager& Manager() {
    return *EngineContext::Get().tweens;
}

Data* Slot(const Tween& t) {
    // Uses Current rather than Manager, so a handle used without a context is merely inactive
    // instead of raising an error.
    TweenManager* m = TweenManager::Current();
    return m ? m->Resolve(t) : nullptr;
}

Vector4 QuatToVec(const Quaternion& q) {
    // End values of every kind share one Vector4, so a rotation is stored by component with w
    // last.
    return Vector4(q.x, q.y, q.z, q.w);
}

// Shared by the transform factories. Only the end value is recorded here; no start value is read
// from the transform yet.
Tween TransformTween(Transform& t, Kind kind, Property property, const Vector4& to, float duration) {
    Tween tween = Manager().Create(kind, duration);
    Data* d = Manager().Resolve(tween);
    d->property = property;
    d->transform = Ref<Transform>(&t);
    d->transformPtr = &t;
    d->hasTransform = true;
    // The default key for Tweens::Kill; SetTarget replaces it.
    d->target = &t;
    d->to = to;
    return tween;
}
}  // namespace

// --- Handle

bool Tween::IsActive() const {
    return Slot(*this) != nullptr;
}
bool Tween::IsPlaying() const {
    const Data* d = Slot(*this);
    // The completion test is needed because a tween kept after its end can still have its playing
    // flag set.
    return d && d->playing && !d->complete;
}
bool Tween::IsComplete() const {
    const Data* d = Slot(*this);
    return d && d->complete;
}
float Tween::Duration(bool includeLoops) const {
    const Data* d = Slot(*this);
    if (!d) return 0.0f;
    return includeLoops ? Manager().FullDuration(*d) : d->duration;
}
float Tween::Elapsed() const {
    const Data* d = Slot(*this);
    // The stored elapsed time includes the delay: with a delay of 0.5, a stored 0.3 gives 0 and a
    // stored 0.8 gives 0.3.
    return d ? static_cast<float>(std::max(0.0, d->elapsed - d->delay)) : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
    if (Data* d = Slot(*this)) d->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (Data* d = Slot(*this)) d->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Data* d = Slot(*this)) {
        // Every negative count becomes -1, and 0 becomes a single pass: -3 gives -1, 0 gives 1, 4
        // stays 4.
        d->loops = loops < 0 ? -1 : std::max(1, loops);
        d->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (Data* d = Slot(*this)) d->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (Data* d = Slot(*this)) d->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetLink(GameObject& object) {
    if (Data* d = Slot(*this)) {
        d->link = Ref<GameObject>(&object);
        // Recorded separately because an empty Ref alone could not tell a tween that was never
        // linked from one whose object is gone.
        d->hasLink = true;
    }
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (Data* d = Slot(*this)) d->target = target;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    // Assigning means that a second call replaces the earlier callback rather than adding to it.
    if (Data* d = Slot(*this)) Manager().ExtraOf(*d).onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (Data* d = Slot(*this)) {
        // Has to be read before the move below, which leaves `callback` in an unspecified state.
        // An empty function turns the updates off.
        d->hasOnUpdate = static_cast<bool>(callback);
        Manager().ExtraOf(*d).onUpdate = std::move(callback);
    }
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (Data* d = Slot(*this)) Manager().ExtraOf(*d).onKill = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (Data* d = Slot(*this)) d->playing = false;
}
void Tween::Play() {
    if (Data* d = Slot(*this)) d->playing = true;
}
void Tween::Restart() {
    // The index alone carries no generation, so Slot must first confirm that the slot still
    // belongs to this handle.
    if (Slot(*this)) Manager().Restart(_index);
}
void Tween::Kill(bool complete) {
    if (Slot(*this)) Manager().KillSlot(_index, complete);
}
void Tween::Complete() {
    Data* d = Slot(*this);
    if (!d) return;
    Manager().CompleteSlot(_index);
    // The handle is resolved again instead of reusing `d`, since the tween may be gone after
    // completing. Without auto-kill it stays in its slot as complete.
    if (Data* after = Slot(*this); after && after->autoKill) Manager().KillSlot(_index, false);
}

// --- Sequence

namespace {
// Gate for adding a tween to a sequence. A stale handle on either side is refused silently; a
// child that already has a parent, has started or is the sequence itself is refused with a
// warning, and the timeline stays as it was.
bool CanNest(const Sequence& s, const Tween& child) {
    Data* sd = Slot(s);
    Data* cd = Slot(child);
    if (!sd || !cd) return false;
    if (cd->inSequence || cd->started || s == child) {
        Log::Warning("A tween can join one sequence, once, before it has started");
        return false;
    }
    return true;
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
    // The current duration is the end of the timeline, so a child appended to a sequence of 2
    // seconds starts at 2.
    if (CanNest(*this, tween)) Manager().AddChild(_index, tween.SlotIndex(), Slot(*this)->duration);
    return *this;
}
Sequence& Sequence::Join(Tween tween) {
    // After appending A of 2 seconds and then B, a joined tween starts at 2 together with B, not
    // at the end of B.
    if (CanNest(*this, tween)) Manager().AddChild(_index, tween.SlotIndex(), Manager().ExtraAt(_index).lastAppendStart);
    return *this;
}
Sequence& Sequence::Insert(float atPosition, Tween tween) {
    if (CanNest(*this, tween)) {
        // Saved and put back around AddChild, so an insert elsewhere on the timeline does not
        // change where a later Join starts.
        float keep = Manager().ExtraAt(_index).lastAppendStart;
        Manager().AddChild(_index, tween.SlotIndex(), std::max(0.0f, atPosition));
        Manager().ExtraAt(_index).lastAppendStart = keep;
    }
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // Checked before Create, so a stale sequence does not leave behind an interval with no parent.
    if (!Slot(*this)) return *this;
    Tween gap = Manager().Create(Kind::Interval, seconds);
    Manager().AddChild(_index, gap.SlotIndex(), Slot(*this)->duration);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (!Slot(*this)) return *this;
    // Read before the callback is inserted, because the same position is needed again afterwards.
    float at = Slot(*this)->duration;
    InsertCallback(at, std::move(callback));
    // Must come after InsertCallback, which puts the previous start back.
    Manager().ExtraAt(_index).lastAppendStart = at;  // a following Join starts with this callback
    return *this;
}
Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    if (!Slot(*this)) return *this;
    Tween cb = Manager().Create(Kind::Callback, 0.0f);
    Manager().ExtraAt(cb.SlotIndex()).callback = std::move(callback);
    float keep = Manager().ExtraAt(_index).lastAppendStart;
    Manager().AddChild(_index, cb.SlotIndex(), std::max(0.0f, atPosition));
    Manager().ExtraAt(_index).lastAppendStart = keep;
    return *this;
}

// --- Factories

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    Tween t = Manager().Create(Kind::Float, duration);
    Data* d = Manager().Resolve(t);
    // The float travels in x, which lets the float and vector overloads share one getter and
    // setter type.
    Manager().ExtraOf(*d).getter = [g = std::move(getter)] { return Vector4(g(), 0, 0, 0); };
    Manager().ExtraOf(*d).setter = [s = std::move(setter)](const Vector4& v) { s(v.x); };
    d->to = Vector4(endValue, 0, 0, 0);
    return t;
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& endValue,
                 float duration) {
    Tween t = Manager().Create(Kind::Vector, duration);
    Data* d = Manager().Resolve(t);
    Manager().ExtraOf(*d).getter = [g = std::move(getter)] { return Vector4(g(), 0); };
    Manager().ExtraOf(*d).setter = [s = std::move(setter)](const Vector4& v) { s(Vector3(v)); };
    d->to = Vector4(endValue, 0);
    return t;
}

Tween Tweens::Move(Transform& t, const Vector3& endValue, float duration) {
    return TransformTween(t, Kind::Vector, Property::Position, Vector4(endValue, 0), duration);
}
Tween Tweens::LocalMove(Transform& t, const Vector3& endValue, float duration) {
    return TransformTween(t, Kind::Vector, Property::LocalPosition, Vector4(endValue, 0), duration);
}
Tween Tweens::MoveY(Transform& t, float endValue, float duration) {
    Tween tw = TransformTween(t, Kind::Vector, Property::Position, Vector4(0, endValue, 0, 0), duration);
    // Marks the zeros in x and z as filler rather than as a destination.
    Manager().Resolve(tw)->axis = TweenManager::Axis::Y;
    return tw;
}
Tween Tweens::LocalMoveY(Transform& t, float endValue, float duration) {
    Tween tw = TransformTween(t, Kind::Vector, Property::LocalPosition, Vector4(0, endValue, 0, 0), duration);
    Manager().Resolve(tw)->axis = TweenManager::Axis::Y;
    return tw;
}
Tween Tweens::Rotate(Transform& t, const Vector3& endEulerDegrees, float duration) {
    // Converting to a quaternion keeps only the final orientation: 370 degrees ends up the same as
    // 10. Use LocalRotateBy for full turns.
    return RotateQuaternion(t, math::Euler(endEulerDegrees), duration);
}
Tween Tweens::LocalRotate(Transform& t, const Vector3& endEulerDegrees, float duration) {
    return LocalRotateQuaternion(t, math::Euler(endEulerDegrees), duration);
}
Tween Tweens::RotateQuaternion(Transform& t, const Quaternion& endValue, float duration) {
    return TransformTween(t, Kind::Quaternion, Property::Rotation, QuatToVec(endValue), duration);
}
Tween Tweens::LocalRotateQuaternion(Transform& t, const Quaternion& endValue, float duration) {
    return TransformTween(t, Kind::Quaternion, Property::LocalRotation, QuatToVec(endValue), duration);
}
Tween Tweens::LocalRotateBy(Transform& t, const Vector3& byEulerDegrees, float duration) {
    // The angles are passed on as degrees, because as a quaternion a turn of 360 would equal no
    // turn at all.
    return TransformTween(t, Kind::RotateBy, Property::LocalRotation, Vector4(byEulerDegrees, 0), duration);
}
Tween Tweens::Scale(Transform& t, const Vector3& endValue, float duration) {
    return TransformTween(t, Kind::Vector, Property::LocalScale, Vector4(endValue, 0), duration);
}
Tween Tweens::Scale(Transform& t, float endValue, float duration) {
    return Scale(t, Vector3(endValue), duration);
}
Tween Tweens::Jump(Transform& t, const Vector3& endValue, float jumpPower, int numJumps, float duration) {
    Tween tw = TransformTween(t, Kind::Jump, Property::Position, Vector4(endValue, 0), duration);
    Data* d = Manager().Resolve(tw);
    d->jumpPower = jumpPower;
    // Zero or negative counts still give one hop.
    d->numJumps = std::max(1, numJumps);
    // Set explicitly, since an unset ease would evaluate as OutQuad. A later SetEase still
    // overrides it.
    d->ease = Ease::Linear;
    return tw;
}
Tween Tweens::LocalJump(Transform& t, const Vector3& endValue, float jumpPower, int numJumps, float duration) {
    Tween tw = TransformTween(t, Kind::Jump, Property::LocalPosition, Vector4(endValue, 0), duration);
    Data* d = Manager().Resolve(tw);
    d->jumpPower = jumpPower;
    d->numJumps = std::max(1, numJumps);
    d->ease = Ease::Linear;
    return tw;
}
Tween Tweens::PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato) {
    Tween tw = TransformTween(t, Kind::Punch, Property::LocalScale, Vector4(punch, 0), duration);
    // A punch keeps its oscillation count in the jump field, at least 1, and its `to` holds the
    // kick rather than a final scale.
    Manager().Resolve(tw)->numJumps = std::max(1, vibrato);
    return tw;
}
Sequence Tweens::NewSequence() {
    return Manager().CreateSequence();
}
Tween Tweens::Delay(float seconds, std::function<void()> callback) {
    Tween t = Manager().Create(Kind::Interval, seconds);
    // The callback is the tween's ordinary completion callback, so calling OnComplete on the
    // returned handle replaces it, and a plain Kill drops it without running it.
    Manager().ExtraAt(t.SlotIndex()).onComplete = std::move(callback);
    return t;
}

int Tweens::Kill(const void* target, bool complete) {
    // Unlike the handle methods, the static calls from here on go through Manager and so need an
    // engine context.
    return Manager().Kill(target, complete);
}
int Tweens::KillAll(bool complete) {
    return Manager().KillAll(complete);
}
int Tweens::ActiveCount() {
    return Manager().ActiveCount();
}
void Tweens::SetCapacity(int tweens, int sequences) {
    Manager().SetCapacity(tweens, sequences);
}
void Tweens::Clear() {
    Manager().Clear();
}

}  // namespace engine
