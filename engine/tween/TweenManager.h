// Owns every tween's state in a slot pool and advances them once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;

class TweenManager {
public:
    TweenManager();
    // The engine context's tweens, or nullptr without a context.
    static TweenManager* Current();

    void Update(float deltaTime, float unscaledDeltaTime);
    void SetCapacity(int tweens, int sequences);
    void Clear();
    int ActiveCount() const;
    int Kill(const void* target, bool complete);
    int KillAll(bool complete);

    // --- Used by the handles and factories
    enum class Kind : std::uint8_t { Float, Vector, Quaternion, RotateBy, Jump, Punch, Interval, Callback, Sequence };
    enum class Property : std::uint8_t { Custom, Position, LocalPosition, Rotation, LocalRotation, LocalScale };
    enum class Axis : std::uint8_t { All, Y };

    struct Data {
        std::uint32_t generation = 1;
        bool used = false;
        bool killed = false;
        bool playing = true;
        bool started = false;
        bool complete = false;
        bool inSequence = false;
        bool autoKill = true;
        bool unscaled = false;
        bool hasTransform = false;
        bool hasLink = false;
        bool hasOnUpdate = false;
        Kind kind = Kind::Float;
        Property property = Property::Custom;
        Axis axis = Axis::All;
        Ease ease = Ease::Unset;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int completedLoops = 0;
        float duration = 0.0f;
        float delay = 0.0f;
        float lastTime = -1.0f;  // timeline position last applied; -1 before the first
        double elapsed = 0.0;    // including the delay; a float sum would drift by whole frames over a long tween
        Vector4 from{0.0f};
        Vector4 to{0.0f};
        float jumpPower = 0.0f;
        int numJumps = 1;
        Ref<Transform> transform;
        Transform* transformPtr = nullptr;  // valid whenever `transform` is; checked once per update
        Ref<GameObject> link;
        const void* target = nullptr;
    };
    // What a frame's update rarely touches lives apart, so the hot pass reads less memory.
    struct Extra {
        std::function<Vector4()> getter;
        std::function<void(const Vector4&)> setter;
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
        std::function<void()> onKill;
        std::function<void()> callback;
        struct Child {
            std::uint32_t index;
            float start;
        };
        std::vector<Child> children;
        float lastAppendStart = 0.0f;
    };
    using Child = Extra::Child;

    Tween Create(Kind kind, float duration);
    Sequence CreateSequence();
    Data* Resolve(const Tween& t);
    const Data* Resolve(const Tween& t) const;
    Data& At(std::uint32_t index) { return _slots[index]; }
    Extra& ExtraAt(std::uint32_t index) { return _extra[index]; }
    Extra& ExtraOf(const Data& d) { return _extra[static_cast<std::size_t>(&d - _slots.data())]; }
    const Extra& ExtraOf(const Data& d) const { return _extra[static_cast<std::size_t>(&d - _slots.data())]; }
    void KillSlot(std::uint32_t index, bool complete);
    void Restart(std::uint32_t index);
    void CompleteSlot(std::uint32_t index);
    float FullDuration(const Data& d) const;
    void AddChild(std::uint32_t sequence, std::uint32_t child, float start);

private:
    void Advance(std::uint32_t index, float dt);
    // Moves the tween's timeline to `time` (seconds after its delay); returns true when it reached its end.
    bool Goto(std::uint32_t index, double time);
    void RunChildren(std::uint32_t index, float last, float now);
    void ApplyAt(Data& d, float loopTime, float fraction);
    void CaptureStart(Data& d);
    Vector4 Read(const Data& d) const;
    void Write(Data& d, const Vector4& v);
    bool TargetGone(const Data& d) const;
    void Free(std::uint32_t index);
    void ResetChildren(Data& d);
    // Runs one of the slot's callbacks (`what` names it in the log if it throws).
    static void ResetExtra(Extra& extra);
    void Call(std::uint32_t index, std::function<void()> Extra::*callback, const char* what);

    std::vector<Data> _slots;   // slot 0 unused so a default handle is never valid
    std::vector<Extra> _extra;  // parallel to _slots
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _active;              // top-level tweens in creation order
    static constexpr std::size_t SequenceRoom = 16;  // children a sequence has room for before it grows
    std::vector<std::vector<Child>> _spareChildren;
    bool _updating = false;
    bool _needsCompaction = false;
};

}  // namespace engine
