// A camera rig the brain can go live on: priority, follow target with per-axis damping, follow offset, lens,
// a lead in the direction the target moves, and a floor rectangle the view is kept inside.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

// Where the view may reach on the floor (x–z), so a rig near a wall does not fill the screen with what
// lies past it. Sides are measured at mid-screen on the ground; the far edge on a plane `farHeight` up
// (the top of the far wall: what lies behind it is hidden anyway), the near edge on the ground.
struct CameraConfiner {
    bool enabled = false;
    Vector2 min{0.0f}, max{0.0f};  // world x and z
    float groundHeight = 0.0f;
    float farHeight = 0.0f;
};

class VirtualCamera : public Component {
    ENGINE_COMPONENT(VirtualCamera, Component)
public:
    int priority = 10;
    Ref<Transform> follow;
    Vector3 followOffset{0.0f, 10.0f, -10.0f};
    // Seconds to cover most of the distance per axis; 0 follows without lag.
    Vector3 damping{1.0f, 1.0f, 1.0f};
    // --- Lens
    bool orthographic = true;
    float orthographicSize = 10.0f;  // half the view's height, world units
    float fieldOfView = 60.0f;       // vertical, degrees (perspective only)
    // Degrees the view spans across at the least (perspective only; 0: no floor). A narrow screen widens
    // its vertical angle to keep it, so portrait and landscape frame the same stretch of floor across and
    // the longer side shows more, instead of portrait cutting the sides off.
    float minHorizontalFieldOfView = 0.0f;
    // --- Lead: the view runs ahead of a moving target by its ground velocity × lookAheadTime, at most
    // lookAheadMax metres, easing in and out over lookAheadDamping seconds.
    float lookAheadTime = 0.0f;
    float lookAheadMax = 0.0f;
    float lookAheadDamping = 0.6f;
    CameraConfiner confiner;

    void SetFollow(Transform* target);
    // Where the rig wants the camera this frame (before damping): target, lead and offset, confined.
    Vector3 DesiredPosition() const;
    // Moves the rig's own transform toward the desired pose; called by the brain for every active rig.
    // The first update after a new target jumps there: there is nothing to blend from.
    void UpdateRig(float deltaTime);
    // Jump straight to the desired pose (no damping), as after a cut.
    void SnapToTarget();
    // The vertical angle the lens draws with on a screen of `aspect` = width / height.
    float VerticalFieldOfView(float aspect) const;
    // The lead now applied, world metres on the ground.
    Vector3 Lead() const { return _lead; }
    // Shifts a camera position with this rig's rotation and lens on the floor so the view stays inside
    // the confiner, for a screen of `aspect` = width / height.
    Vector3 Confine(const Vector3& position, float aspect) const;

private:
    // A pure function of a few floats, kept with the inputs it was worked out for: frames come at a steady
    // rate and rigs keep their settings, so the exponentials and angles are the same frame after frame.
    struct Remembered {
        float a = -1.0f, b = -1.0f, c = -1.0f, value = 0.0f;
        template <class F>
        float Of(float x, float y, float z, F&& f) {
            if (x != a || y != b || z != c) {
                value = f();
                a = x, b = y, c = z;
            }
            return value;
        }
    };
    void UpdateLead(float deltaTime);

    std::array<Remembered, 3> _approach;  // per axis: how far toward the desired pose a frame goes
    Remembered _leadApproach;
    mutable Remembered _verticalFieldOfView;
    mutable Remembered _halfHeight;  // the tangent of half the vertical angle
    // The last confined position with every input it came from, bit for bit: a rig whose target stands
    // still asks the same question every frame.
    static constexpr std::size_t ConfineInputs = 16;
    mutable std::array<float, ConfineInputs> _confinedFor{};
    mutable Vector3 _confined{0.0f};
    mutable bool _hasConfined = false;

    Vector3 _lead{0.0f};
    Vector3 _lastTarget{0.0f};
    bool _tracking = false;  // _lastTarget is a real sample of the current target
    bool _placed = false;    // the rig has been put at a desired pose once
};

}  // namespace engine
