// A handle to a running tween or sequence. Handles go stale safely: calls on a killed tween do nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Transform;

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    Tween() = default;

    bool IsActive() const;    // not killed and not completed-and-removed
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;  // reached its end (an auto-killed tween is no longer active then)
    float Duration(bool includeLoops = true) const;
    float Elapsed() const;  // seconds since its delay ran out, within the current loop

    // --- Settings (chainable; call them right after creating the tween)
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetAutoKill(bool autoKill);
    // Killed (without completing) when this object is destroyed.
    Tween& SetLink(GameObject& object);
    // The key that Tweens::Kill(target) matches; transform tweens use their transform.
    Tween& SetTarget(const void* target);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    // Runs when the tween is killed or completes and is removed.
    Tween& OnKill(std::function<void()> callback);

    // --- Control
    void Pause();
    void Play();
    void Restart();
    // Removes the tween; only `complete` = true jumps to the end and runs the completion first.
    void Kill(bool complete = false);
    void Complete();

    std::uint32_t SlotIndex() const { return _index; }
    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    Tween(std::uint32_t index, std::uint32_t generation) : _index(index), _generation(generation) {}
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// Tweens and callbacks laid out on one timeline. Its children are driven by it, never on their own.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);  // starts with the last appended item
    Sequence& Insert(float atPosition, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);

private:
    friend class TweenManager;
    Sequence(std::uint32_t index, std::uint32_t generation) : Tween(index, generation) {}
};

// Factories. Transform tweens end silently when their transform is destroyed.
class Tweens {
public:
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                    const Vector3& endValue, float duration);
    static Tween Move(Transform& t, const Vector3& endValue, float duration);
    static Tween LocalMove(Transform& t, const Vector3& endValue, float duration);
    static Tween MoveY(Transform& t, float endValue, float duration);
    static Tween LocalMoveY(Transform& t, float endValue, float duration);
    // Shortest way to the rotation given as Euler degrees.
    static Tween Rotate(Transform& t, const Vector3& endEulerDegrees, float duration);
    static Tween LocalRotate(Transform& t, const Vector3& endEulerDegrees, float duration);
    static Tween RotateQuaternion(Transform& t, const Quaternion& endValue, float duration);
    static Tween LocalRotateQuaternion(Transform& t, const Quaternion& endValue, float duration);
    // Adds `byEulerDegrees` to the local rotation over the tween, however far (a spin of 360 is a full turn).
    static Tween LocalRotateBy(Transform& t, const Vector3& byEulerDegrees, float duration);
    static Tween Scale(Transform& t, const Vector3& endValue, float duration);
    static Tween Scale(Transform& t, float endValue, float duration);
    // Moves to the end while hopping `numJumps` times `jumpPower` high.
    static Tween Jump(Transform& t, const Vector3& endValue, float jumpPower, int numJumps, float duration);
    static Tween LocalJump(Transform& t, const Vector3& endValue, float jumpPower, int numJumps, float duration);
    // Scale kicked by `punch` and settling back, `vibrato` oscillations.
    static Tween PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10);
    static Sequence NewSequence();
    // A tween that only waits (useful in sequences or as a timer tied to tween lifetimes).
    static Tween Delay(float seconds, std::function<void()> callback);

    // Kills every tween whose target is `target` (transforms: pass the Transform). Returns how many.
    static int Kill(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    // Sizes the pools so that play allocates nothing; later calls only grow them.
    static void SetCapacity(int tweens, int sequences);
    // Kills everything and forgets cached state (scene reloads call it).
    static void Clear();
};

}  // namespace engine
