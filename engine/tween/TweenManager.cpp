/*
 * Moves values from a start to an end over time, keeping each tween in a pooled slot that handles
 * name by index and generation. A frame runs from Update through Advance to Goto, which turns time
 * into a loop and a fraction; ApplyAt works out the value and Write hands it to a Transform or a
 * setter. Sequences take the same path but pass their time on to their children. Callbacks and
 * setters may create or kill tweens midway, so slot references must be taken again after one runs,
 * and slots killed during the walk are freed after it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/Elapsed.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
Quaternion ToQuat(const Vector4& v) {
    // The Vector4 keeps w last, but the Quaternion constructor takes it first.
    return Quaternion(v.w, v.x, v.y, v.z);
}
Vector4 FromQuat(const Quaternion& q) {
    return Vector4(q.x, q.y, q.z, q.w);
}

}  // namespace

void TweenManager::ResetExtra(Extra& extra) {
    // A sequence's child list keeps its capacity, so making sequences in play does not allocate each time.
    std::vector<Extra::Child> children = std::move(extra.children);
    children.clear();
    // Assigning a fresh Extra drops the old callbacks and whatever they captured, so the slot's
    // next tween cannot run them.
    extra = Extra{};
    extra.children = std::move(children);
}

// Does nothing when the callback is unset. While one runs, its place in the slot is empty, so it
// cannot start again from within itself.
void TweenManager::Call(std::uint32_t index, std::function<void()> Extra::*callback, const char* what) {
    if (!(_extra[index].*callback)) return;
    // Held here while it runs, so that the slot it came from may be reused meanwhile; moved rather than copied
    // so a frame allocates nothing, and given back afterwards if the slot still belongs to the same tween.
    std::function<void()> copy = std::move(_extra[index].*callback);
    const std::uint32_t generation = _slots[index].generation;
    struct GiveBack {
        TweenManager& self;
        std::uint32_t index, generation;
        std::function<void()> Extra::*callback;
        std::function<void()>& fn;
        // Runs on the rethrow paths too. A changed generation means the slot was freed meanwhile,
        // and a callback already in place was set during the call; either way the old one is
        // dropped.
        ~GiveBack() {
            if (index < self._slots.size() && self._slots[index].generation == generation &&
                !(self._extra[index].*callback))
                self._extra[index].*callback = std::move(fn);
        }
    } giveBack{*this, index, generation, callback, copy};
    // Like a component's callbacks: what goes wrong in one is logged and the frame goes on.
    auto owner = [this, index]() -> std::string {
        const Data& d = _slots[index];
        if (d.hasLink && d.link) return "A tween linked to " + d.link.Get()->Name();
        if (d.hasTransform && d.transform) return "A tween of " + d.transformPtr->gameObject.Name();
        return "A tween";
    };
    try {
        copy();
    } catch (const FatalError&) {
        // Caught ahead of the general handlers, so a fatal error is not logged as an ordinary
        // callback failure.
        throw;
    } catch (const std::exception& e) {
        Log::Error("{} threw in {}: {}", owner(), what, e.what());
        if (Scene::RethrowCallbackErrors()) throw;
    } catch (...) {
        Log::Error("{} threw in {}", owner(), what);
        if (Scene::RethrowCallbackErrors()) throw;
    }
}

TweenManager::TweenManager() {
    // Fills index 0 in both arrays, so Create hands out indices from 1 and Resolve can refuse 0.
    _slots.resize(1);
    _extra.resize(1);
    SetCapacity(256, 128);
}

TweenManager* TweenManager::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->tweens : nullptr;
}

// Only grows: a smaller request changes nothing, and a negative count is taken as 0. The defaults
// 256 and 128 reserve 385 entries, one of them for slot 0.
void TweenManager::SetCapacity(int tweens, int sequences) {
    std::size_t want = static_cast<std::size_t>(std::max(0, tweens) + std::max(0, sequences)) + 1;
    if (_slots.capacity() < want) _slots.reserve(want);
    if (_extra.capacity() < want) _extra.reserve(want);
    if (_active.capacity() < want) _active.reserve(want);
    if (_free.capacity() < want) _free.reserve(want);
    // Sequences made in play then find their child lists ready.
    for (auto n = static_cast<std::size_t>(std::max(0, sequences)); _spareChildren.size() < n;) {
        _spareChildren.emplace_back();
        _spareChildren.back().reserve(SequenceRoom);
    }
}

// Takes the most recently freed slot, or grows both arrays together so that they stay parallel.
// Growing can move them, which leaves earlier Data and Extra references dangling.
Tween TweenManager::Create(Kind kind, float duration) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
        _extra.emplace_back();
    }
    ResetExtra(_extra[index]);
    Data& d = _slots[index];
    // The generation must survive the reset: Free has raised it, and older handles to this slot
    // have to go on failing.
    std::uint32_t generation = d.generation;
    d = Data{};
    d.generation = generation;
    d.used = true;
    d.kind = kind;
    d.duration = std::max(0.0f, duration);
    // A new tween starts out as a top-level one; if AddChild nests it, the next compaction takes
    // it off this list.
    _active.push_back(index);
    return Tween(index, generation);
}

Sequence TweenManager::CreateSequence() {
    Tween t = Create(Kind::Sequence, 0.0f);
    // Room for a usual sequence, taken when the manager was made; the slot keeps it for every sequence made in
    // it later.
    if (std::vector<Child>& children = _extra[t._index].children; children.capacity() < SequenceRoom) {
        if (!_spareChildren.empty()) {
            children = std::move(_spareChildren.back());
            _spareChildren.pop_back();
        } else {
            children.reserve(SequenceRoom);
        }
    }
    return Sequence(t._index, t._generation);
}

// Gives nullptr for a default handle, for one whose slot was freed or reused, and for a killed
// tween whose slot still waits to be freed.
TweenManager::Data* TweenManager::Resolve(const Tween& t) {
    if (t._index == 0 || t._index >= _slots.size()) return nullptr;
    Data& d = _slots[t._index];
    return (d.used && !d.killed && d.generation == t._generation) ? &d : nullptr;
}

const TweenManager::Data* TweenManager::Resolve(const Tween& t) const {
    return const_cast<TweenManager*>(this)->Resolve(t);
}

// Covers the loops but not the delay: 2 seconds with 3 loops gives 6. Zero loops count as one.
float TweenManager::FullDuration(const Data& d) const {
    if (d.loops < 0) return std::numeric_limits<float>::infinity();
    return d.duration * static_cast<float>(std::max(1, d.loops));
}

// Folds the child's delay into its start and stretches the sequence to hold it. A child of 2
// seconds with a delay of 0.5, added at 1, starts at 1.5 and makes the sequence at least 3.5 long.
// The delay is then zeroed so that it is not counted twice.
void TweenManager::AddChild(std::uint32_t sequence, std::uint32_t child, float start) {
    Data& c = _slots[child];
    c.inSequence = true;
    _needsCompaction = true;
    start += c.delay;
    c.delay = 0.0f;
    // An endless child counts for one loop, as an infinite length would keep the sequence from
    // ending.
    float childFull = c.loops < 0 ? c.duration : FullDuration(c);
    Data& s = _slots[sequence];
    ExtraOf(s).children.push_back({child, start});
    ExtraOf(s).lastAppendStart = start;
    s.duration = std::max(s.duration, start + childFull);
}

// Inlined into the per-frame walk.
[[gnu::always_inline]] inline bool TweenManager::TargetGone(const Data& d) const {
    if (d.hasTransform && !d.transform) return true;
    if (d.hasLink && !d.link) return true;
    return false;
}

// Falls back to a neutral value without a transform: zero, the identity rotation or unit scale.
// transformPtr is used unchecked, so TargetGone must have been ruled out first.
Vector4 TweenManager::Read(const Data& d) const {
    Transform* t = d.hasTransform ? d.transformPtr : nullptr;
    switch (d.property) {
        case Property::Custom: {
            const Extra& e = ExtraOf(d);
            return e.getter ? e.getter() : Vector4(0.0f);
        }
        case Property::Position:
            return t ? Vector4(t->Position(), 0.0f) : Vector4(0.0f);
        case Property::LocalPosition:
            return t ? Vector4(t->LocalPosition(), 0.0f) : Vector4(0.0f);
        case Property::Rotation:
            return t ? FromQuat(t->Rotation()) : Vector4(0, 0, 0, 1);
        case Property::LocalRotation:
            return t ? FromQuat(t->LocalRotation()) : Vector4(0, 0, 0, 1);
        case Property::LocalScale:
            return t ? Vector4(t->LocalScale(), 0.0f) : Vector4(1.0f);
    }
    return Vector4(0.0f);
}

// Inlined into the per-frame walk.
[[gnu::always_inline]] inline void TweenManager::Write(Data& d, const Vector4& value) {
    Vector4 v = value;
    // A Y-only tween replaces just y in the current value, leaving x and z to whatever else moves
    // them.
    if (d.axis == Axis::Y) {
        Vector4 current = Read(d);
        current.y = v.y;
        v = current;
    }
    if (d.property == Property::Custom) {
        if (Extra& e = ExtraOf(d); e.setter) e.setter(v);
        return;
    }
    Transform* t = d.hasTransform ? d.transformPtr : nullptr;
    if (!t) return;
    switch (d.property) {
        case Property::Position:
            t->SetPosition(Vector3(v));
            break;
        case Property::LocalPosition:
            t->SetLocalPosition(Vector3(v));
            break;
        case Property::Rotation:
            t->SetRotation(ToQuat(v));
            break;
        case Property::LocalRotation:
            t->SetLocalRotation(ToQuat(v));
            break;
        case Property::LocalScale:
            t->SetLocalScale(Vector3(v));
            break;
        case Property::Custom:
            break;
    }
}

// Reads the start value when the tween first runs, not when it is made, so one that waits out a
// delay or follows another in a sequence sets off from where its target is by then. The started
// flag keeps later loops and restarts on the same value.
void TweenManager::CaptureStart(Data& d) {
    switch (d.kind) {
        case Kind::Float:
        case Kind::Vector:
        case Kind::Quaternion:
        case Kind::RotateBy:
        case Kind::Jump:
        case Kind::Punch:
            d.from = Read(d);
            break;
        default:
            break;
    }
}

// Inlined into the per-frame walk.
[[gnu::always_inline]] inline void TweenManager::ApplyAt(Data& d, float loopTime, float p) {
    switch (d.kind) {
        case Kind::Float:
        case Kind::Vector:
            Write(d, d.from + (d.to - d.from) * p);
            break;
        case Kind::Quaternion:
            Write(d, FromQuat(glm::slerp(ToQuat(d.from), ToQuat(d.to), p)));
            break;
        case Kind::RotateBy:
            // Scaling the angles before building the rotation lets a full turn play out, where a
            // slerp between its equal ends would not move.
            Write(d, FromQuat(ToQuat(d.from) * math::Euler(Vector3(d.to) * p)));
            break;
        case Kind::Jump: {
            Vector4 v = d.from + (d.to - d.from) * p;
            float linear = d.duration > 0.0f ? std::clamp(loopTime / d.duration, 0.0f, 1.0f) : 1.0f;
            // The arc follows linear time, on top of the eased move. With 2 jumps, a quarter of
            // the way gives hops 0.5 and phase 0.5, and 4 * 0.5 * 0.5 = 1 puts the peak at the
            // full jumpPower.
            float hops = linear * static_cast<float>(std::max(1, d.numJumps));
            float phase = hops - std::floor(hops);
            if (linear >= 1.0f) phase = 0.0f;
            v.y += d.jumpPower * 4.0f * phase * (1.0f - phase);
            Write(d, v);
            break;
        }
        case Kind::Punch: {
            float t = d.duration > 0.0f ? std::clamp(loopTime / d.duration, 0.0f, 1.0f) : 1.0f;
            // A sine that fades to nothing, so the value ends where it began. With numJumps 2 it
            // reaches 0.75 of `to` at t = 0.25 and swings to -0.25 of it at t = 0.75.
            float wave = std::sin(t * static_cast<float>(std::max(1, d.numJumps)) * std::numbers::pi_v<float>);
            Write(d, d.from + d.to * (wave * (1.0f - t)));
            break;
        }
        case Kind::Interval:
        case Kind::Callback:
        case Kind::Sequence:
            break;
    }
}

// Makes a sequence's children ready to play again, nested sequences included. lastTime goes back
// to -1 because at 0 a callback placed at 0 would count as already passed.
void TweenManager::ResetChildren(Data& d) {
    d.lastTime = -1.0f;
    for (const auto& c : ExtraOf(d).children) {
        Data& cd = _slots[c.index];
        cd.complete = false;
        cd.completedLoops = 0;
        cd.lastTime = -1.0f;
        if (cd.kind == Kind::Sequence) ResetChildren(cd);
    }
}

// A nested tween whose target is gone reports its end, so RunChildren marks it complete and stops
// visiting it.
bool TweenManager::Goto(std::uint32_t index, double time) {
    // Top-level tweens were checked by Advance; nested ones are checked here.
    if (_slots[index].inSequence && TargetGone(_slots[index])) return true;
    if (!_slots[index].started) {
        _slots[index].started = true;
        CaptureStart(_slots[index]);
    }
    // Taken after CaptureStart, whose getter may create tweens and move the slot array.
    Data& d0 = _slots[index];
    const float duration = d0.duration;
    bool ended = false;
    int loopIndex = 0;
    float local = 0.0f;
    const double t = std::max(0.0, time);
    if (duration <= 0.0f) {
        ended = true;
    } else if (d0.loops >= 0 && HasElapsed(t, static_cast<double>(duration) * std::max(1, d0.loops))) {
        ended = true;
        // The last loop decides where a Yoyo tween rests: with 2 loops the index is 1, an odd and
        // so reversed loop, and the value ends at its start.
        loopIndex = std::max(1, d0.loops) - 1;
        local = duration;
    } else {
        // A loop's end reached within the slack starts the next loop, just as the last one ends the tween.
        // The slack grows with the time run, like the rounding it covers. Most frames stay in the loop of the
        // last one, which needs no division.
        const double span = static_cast<double>(duration);
        const double reach = t * (1.0 + ElapsedSlack);
        loopIndex = d0.completedLoops;
        // With a span of 2 and t = 5, a tween still marked as in loop 0 fails this test and gets
        // loop 2, at local time 1.
        if (reach < loopIndex * span || reach >= (loopIndex + 1) * span)
            loopIndex = static_cast<int>(reach / span);  // reach >= 0, so truncation is the floor
        // A loop entered within the slack can begin slightly after t, so the small negative rest
        // is cut to 0.
        local = static_cast<float>(std::max(0.0, t - loopIndex * span));
    }

    if (d0.kind == Kind::Sequence) {
        if (loopIndex > d0.completedLoops) {
            // Finish the loop we left, then start the children over.
            RunChildren(index, _slots[index].lastTime, duration);
            ResetChildren(_slots[index]);
            _slots[index].completedLoops = loopIndex;
        }
        const float now = ended ? duration : local;
        RunChildren(index, _slots[index].lastTime, now);
        _slots[index].lastTime = now;
        return ended;
    }

    Data& d = _slots[index];
    if (loopIndex > d.completedLoops) d.completedLoops = loopIndex;
    float fraction = duration > 0.0f ? local / duration : 1.0f;
    if (ended) fraction = 1.0f;
    bool reversed = d.loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
    // Flipped before easing, so the way back retraces the same curve.
    if (reversed) fraction = 1.0f - fraction;
    float eased = Evaluate(d.ease == Ease::Unset ? DefaultEase : d.ease, fraction);
    ApplyAt(d, reversed ? duration - local : local, eased);
    // Indexed afresh, since a setter run by ApplyAt may have moved the slot array.
    _slots[index].lastTime = static_cast<float>(t);
    return ended;
}

// Plays the children for the step from `last` to `now`, in the order they were added. A child
// overrun by a long step still lands on its end value before the next one captures its start.
void TweenManager::RunChildren(std::uint32_t index, float last, float now) {
    // Index loop: children may create tweens and move the slot array.
    const std::size_t childCount = _extra[index].children.size();
    for (std::size_t i = 0; i < childCount; ++i) {
        Child c = _extra[index].children[i];
        Data& cd = _slots[c.index];
        // A callback earlier in this loop may have killed the sequence, which marks its children
        // too.
        if (cd.killed) continue;
        if (cd.kind == Kind::Callback) {
            // Fires in the one step that passes the start: for a start of 1, the step from 0.98 to
            // 1.02 does and the next does not. A negative `last` marks the first step.
            bool crossed = (last < 0.0f || !HasElapsed(last, c.start)) && HasElapsed(now, c.start);
            if (crossed) Call(c.index, &Extra::callback, "a sequence callback");
            continue;
        }
        float ct = now - c.start;
        // A finished child is left alone, or it would keep overwriting later children that move
        // the same target.
        if (ct < 0.0f || cd.complete) continue;
        if (Goto(c.index, ct)) {
            _slots[c.index].complete = true;
            Call(c.index, &Extra::onComplete, "OnComplete");
        }
    }
}

void TweenManager::Advance(std::uint32_t index, float dt) {
    {
        Data& d = _slots[index];
        if (!d.used || d.killed || d.inSequence || !d.playing || d.complete) return;
        d.elapsed += static_cast<double>(dt);
        if (!HasElapsed(d.elapsed, d.delay)) return;
    }
    if (TargetGone(_slots[index])) {
        // Losing the target ends the tween without completing it: OnKill runs, OnComplete does
        // not.
        KillSlot(index, false);
        return;
    }
    bool reached = Goto(index, _slots[index].elapsed - _slots[index].delay);
    if (_slots[index].killed) return;
    // The flag sits in Data, so tweens without an OnUpdate need no look into Extra.
    if (_slots[index].hasOnUpdate) Call(index, &Extra::onUpdate, "OnUpdate");
    if (!reached || _slots[index].killed) return;
    // Set before the callback, so that completing the tween from inside it does not run OnComplete
    // again.
    _slots[index].complete = true;
    Call(index, &Extra::onComplete, "OnComplete");
    Data& d = _slots[index];
    if (d.killed) return;
    if (d.autoKill) {
        KillSlot(index, false);
    } else {
        // A tween without autoKill keeps its slot, so its handle still resolves and Restart can
        // play it again.
        d.playing = false;
    }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    _updating = true;
    // Tweens created while we walk are appended past `count` and wait for the next frame; kills during the
    // walk only mark their slot, so the list does not move under us.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t index = _active[i];
        Advance(index, _slots[index].unscaled ? unscaledDeltaTime : deltaTime);
    }
    _updating = false;
    if (!_needsCompaction) return;
    _needsCompaction = false;
    // Drop what was killed or nested; free the slots of the killed ones.
    std::size_t w = 0;
    // Filters the list in place; the write position never passes the read position, and the
    // survivors keep their order.
    for (std::uint32_t index : _active) {
        Data& d = _slots[index];
        if (d.killed) {
            if (!d.inSequence) Free(index);
            continue;
        }
        if (d.inSequence) continue;
        _active[w++] = index;
    }
    _active.resize(w);
}

void TweenManager::KillSlot(std::uint32_t index, bool complete) {
    Data& d = _slots[index];
    if (!d.used || d.killed) return;
    if (complete && !d.complete) {
        CompleteSlot(index);
        // OnComplete may have killed the tween already; going on would kill it twice.
        if (_slots[index].killed) return;
    }
    // Marked before OnKill runs, so a kill from inside that callback returns at once.
    _slots[index].killed = true;
    _needsCompaction = true;
    Call(index, &Extra::onKill, "OnKill");
    std::vector<Child> kids = _extra[index].children;
    for (const auto& c : kids) {
        // Children are only marked; their own OnKill is not called.
        _slots[c.index].killed = true;
    }
    // A nested tween keeps its slot until its sequence is freed, because the sequence's child list
    // still holds the index and would otherwise drive whichever tween took it next.
    if (!_updating && !_slots[index].inSequence) {
        // Outside the update walk the slot can go now.
        auto it = std::find(_active.begin(), _active.end(), index);
        if (it != _active.end()) _active.erase(it);
        Free(index);
    }
}

void TweenManager::CompleteSlot(std::uint32_t index) {
    Data& d = _slots[index];
    if (!d.used || d.killed || d.complete) return;
    if (TargetGone(d)) {
        // Nothing left to move; completing still tells the owner it ended.
        d.complete = true;
        Call(index, &Extra::onComplete, "OnComplete");
        return;
    }
    // For an endless tween of 2 seconds in its third loop, completedLoops is 2 and the end is 6.
    float end = d.loops < 0 ? d.duration * static_cast<float>(d.completedLoops + 1) : FullDuration(d);
    if (!d.started && d.kind != Kind::Sequence) {
        d.started = true;
        CaptureStart(d);
    }
    // Infinite loops end at the end of the current loop.
    int savedLoops = _slots[index].loops;
    // Made finite for this one call, or Goto would take the loop's end as the start of the next
    // loop.
    if (savedLoops < 0) _slots[index].loops = _slots[index].completedLoops + 1;
    Goto(index, end);
    _slots[index].loops = savedLoops;
    _slots[index].complete = true;
    Call(index, &Extra::onComplete, "OnComplete");
}

// Rewinds to before the delay, which is waited out again. The start value captured on the first
// run is kept.
void TweenManager::Restart(std::uint32_t index) {
    Data& d = _slots[index];
    d.elapsed = 0.0;
    d.complete = false;
    d.completedLoops = 0;
    d.playing = true;
    ResetChildren(d);
    // Without a delay the target jumps back at once instead of at the next Update.
    if (d.started && d.kind != Kind::Sequence && d.delay <= 0.0f && !TargetGone(d)) ApplyAt(d, 0.0f, 0.0f);
}

// Returns a slot and, through its child list, those of its children. Raising the generation is
// what makes remaining handles to it fail in Resolve.
void TweenManager::Free(std::uint32_t index) {
    Data& d = _slots[index];
    std::vector<Child> kids = std::move(_extra[index].children);
    std::uint32_t generation = d.generation + 1;
    d = Data{};
    ResetExtra(_extra[index]);
    d.generation = generation;
    _free.push_back(index);
    for (const auto& c : kids)
        if (_slots[c.index].used) Free(c.index);
    // The slot keeps the list's room for whoever takes it next.
    kids.clear();
    if (_extra[index].children.capacity() < kids.capacity()) _extra[index].children = std::move(kids);
}

// Drops all tweens without running any callback, OnKill included.
void TweenManager::Clear() {
    for (std::uint32_t i = 1; i < _slots.size(); ++i) {
        if (_slots[i].used) {
            std::uint32_t generation = _slots[i].generation + 1;
            _slots[i] = Data{};
            _slots[i].generation = generation;
            ResetExtra(_extra[i]);
        }
    }
    _free.clear();
    // Pushed from the highest down, so the next Create pops slot 1 first.
    for (std::uint32_t i = static_cast<std::uint32_t>(_slots.size()); i-- > 1;) _free.push_back(i);
    _active.clear();
}

// Tests each entry because killed and nested tweens stay listed until compaction. Paused, delayed
// and finished but kept tweens count as well.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (std::uint32_t index : _active) {
        const Data& d = _slots[index];
        n += (d.used && !d.killed && !d.inSequence) ? 1 : 0;
    }
    return n;
}

// Matches top-level tweens only; a nested one goes with its sequence. A null target is refused
// because tweens without a target hold null too.
int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    // Collected first, since KillSlot can erase from _active and its callbacks can add to it.
    std::vector<std::uint32_t> victims;
    for (std::uint32_t index : _active) {
        const Data& d = _slots[index];
        if (d.used && !d.killed && !d.inSequence && d.target == target) victims.push_back(index);
    }
    for (std::uint32_t index : victims) KillSlot(index, complete);
    return static_cast<int>(victims.size());
}

int TweenManager::KillAll(bool complete) {
    std::vector<std::uint32_t> victims;
    for (std::uint32_t index : _active) {
        const Data& d = _slots[index];
        if (d.used && !d.killed && !d.inSequence) victims.push_back(index);
    }
    for (std::uint32_t index : victims) KillSlot(index, complete);
    return static_cast<int>(victims.size());
}

}  // namespace engine
